#include "Platform/Accessibility/FakeAccessibilityClient.h"

#include "Platform/Accessibility/AccessibilityRoles.h"

#include <algorithm>
#include <string_view>

namespace tessary::platform {

namespace {

constexpr std::string_view identityPrefix = "fake:";

} // namespace

FakeAccessibilityClient::NodeID FakeAccessibilityClient::addWindow(
    std::int32_t processID, std::optional<std::string> title)
{
    NodeID id = next_++;
    Node window;
    window.role = std::string(accessibility_roles::frame);
    window.title = std::move(title);
    window.owner = processID;
    nodes_.emplace(id, std::move(window));
    Application& owner = applications_[processID];
    owner.windows.push_back(id);
    if (!owner.mainWindow) {
        owner.mainWindow = id;
    }
    return id;
}

FakeAccessibilityClient::NodeID FakeAccessibilityClient::addElement(NodeID parent, Node attributes)
{
    NodeID id = next_++;
    Node& container = nodes_.at(parent);
    attributes.owner = container.owner;
    attributes.parent = parent;
    attributes.window
        = container.window ? container.window : (container.parent ? std::nullopt : std::optional(parent));
    container.children.push_back(id);
    nodes_.emplace(id, std::move(attributes));
    return id;
}

FakeAccessibilityClient::NodeID FakeAccessibilityClient::recreate(NodeID old)
{
    NodeID id = next_++;
    Node copy = nodes_.at(old);
    nodes_.at(old).alive = false;
    auto renamed = [&](std::optional<NodeID>& reference) {
        if (reference == old) {
            reference = id;
        }
    };
    if (copy.parent) {
        auto& siblings = nodes_.at(*copy.parent).children;
        std::replace(siblings.begin(), siblings.end(), old, id);
    }
    for (NodeID child : copy.children) {
        nodes_.at(child).parent = id;
    }
    for (auto& [_, node] : nodes_) {
        renamed(node.focusedElement);
    }
    for (auto& [_, owner] : applications_) {
        renamed(owner.focusedElement);
    }
    renamed(systemWideFocus);
    nodes_.emplace(id, std::move(copy));
    return id;
}

AccessibilityElement FakeAccessibilityClient::element(NodeID node) const
{
    return AccessibilityElement(std::string(identityPrefix) + std::to_string(node));
}

void FakeAccessibilityClient::focus(NodeID id)
{
    Node& target = nodes_.at(id);
    for (auto& [_, node] : nodes_) {
        if (node.owner == target.owner && node.focused == true) {
            node.focused = false;
        }
    }
    target.focused = true;
    Application& owner = applications_[target.owner];
    owner.focusedElement = id;
    owner.focusedWindow = target.window;
    if (target.window) {
        nodes_.at(*target.window).focusedElement = id;
    }
    systemWideFocus = id;
}

void FakeAccessibilityClient::setMessagingTimeout(std::chrono::milliseconds timeout)
{
    timeoutsSet.push_back(timeout);
}

void FakeAccessibilityClient::requestTrust()
{
    ++trustRequests;
}

AccessibilityQuery<AccessibilityElement> FakeAccessibilityClient::focusedElementOfApplication(
    std::int32_t processID)
{
    ++applicationFocusRequests;
    auto found = applications_.find(processID);
    if (found == applications_.end()) {
        return AccessibilityQuery<AccessibilityElement>::failed(AccessibilityError::invalidElement);
    }
    return answer(found->second.focusedElement, found->second.focusedElementError);
}

AccessibilityQuery<AccessibilityElement> FakeAccessibilityClient::focusedElementSystemWide()
{
    ++systemWideFocusRequests;
    return answer(systemWideFocus, systemWideFocusError);
}

AccessibilityQuery<AccessibilityElement> FakeAccessibilityClient::focusedElementOfWindow(
    const AccessibilityElement& window)
{
    const Node* node = find(window);
    if (node == nullptr) {
        return AccessibilityQuery<AccessibilityElement>::failed(AccessibilityError::invalidElement);
    }
    return answer(node->focusedElement, AccessibilityError::success);
}

AccessibilityQuery<AccessibilityElement> FakeAccessibilityClient::focusedWindowOfApplication(
    std::int32_t processID)
{
    auto found = applications_.find(processID);
    if (found == applications_.end()) {
        return AccessibilityQuery<AccessibilityElement>::failed(AccessibilityError::invalidElement);
    }
    return answer(found->second.focusedWindow, found->second.focusedWindowError);
}

std::optional<AccessibilityElement> FakeAccessibilityClient::mainWindowOfApplication(std::int32_t processID)
{
    auto found = applications_.find(processID);
    return found == applications_.end() ? std::nullopt : elementOf(found->second.mainWindow);
}

std::vector<AccessibilityElement> FakeAccessibilityClient::windowsOfApplication(std::int32_t processID)
{
    std::vector<AccessibilityElement> windows;
    auto found = applications_.find(processID);
    if (found != applications_.end()) {
        for (NodeID window : found->second.windows) {
            windows.push_back(element(window));
        }
    }
    return windows;
}

bool FakeAccessibilityClient::enableManualAccessibility(std::int32_t processID)
{
    manualAccessibilityRequests.push_back(processID);
    return acceptsManualAccessibility;
}

std::optional<std::string> FakeAccessibilityClient::role(const AccessibilityElement& element)
{
    const Node* node = find(element);
    return node ? node->role : std::nullopt;
}

std::optional<std::string> FakeAccessibilityClient::subrole(const AccessibilityElement& element)
{
    const Node* node = find(element);
    return node ? node->subrole : std::nullopt;
}

std::optional<bool> FakeAccessibilityClient::protectedContent(const AccessibilityElement& element)
{
    const Node* node = find(element);
    return node ? node->protectedContent : std::nullopt;
}

std::optional<bool> FakeAccessibilityClient::isFocused(const AccessibilityElement& element)
{
    const Node* node = find(element);
    return node ? node->focused : std::nullopt;
}

AccessibilityQuery<std::vector<AccessibilityElement>> FakeAccessibilityClient::children(
    const AccessibilityElement& element)
{
    using Query = AccessibilityQuery<std::vector<AccessibilityElement>>;
    const Node* node = find(element);
    if (node == nullptr) {
        return Query::failed(AccessibilityError::invalidElement);
    }
    if (node->childrenError != AccessibilityError::success) {
        return Query::failed(node->childrenError);
    }
    std::vector<AccessibilityElement> children;
    for (NodeID child : node->children) {
        children.push_back(this->element(child));
    }
    return Query::found(std::move(children));
}

std::optional<AccessibilityElement> FakeAccessibilityClient::parent(const AccessibilityElement& element)
{
    const Node* node = find(element);
    return node ? elementOf(node->parent) : std::nullopt;
}

std::optional<AccessibilityElement> FakeAccessibilityClient::window(const AccessibilityElement& element)
{
    const Node* node = find(element);
    return node ? elementOf(node->window) : std::nullopt;
}

std::optional<std::string> FakeAccessibilityClient::value(const AccessibilityElement& element)
{
    const Node* node = find(element);
    return node ? node->value : std::nullopt;
}

std::optional<TextRange> FakeAccessibilityClient::selectedTextRange(const AccessibilityElement& element)
{
    const Node* node = find(element);
    return node ? node->selectedTextRange : std::nullopt;
}

std::optional<std::string> FakeAccessibilityClient::selectedText(const AccessibilityElement& element)
{
    const Node* node = find(element);
    return node ? node->selectedText : std::nullopt;
}

std::optional<TextMarkerRange> FakeAccessibilityClient::selectedTextMarkerRange(
    const AccessibilityElement& element)
{
    const Node* node = find(element);
    return node ? node->selectedTextMarkerRange : std::nullopt;
}

std::optional<std::string> FakeAccessibilityClient::stringForTextMarkerRange(
    const AccessibilityElement& element, const TextMarkerRange& range)
{
    const Node* node = find(element);
    if (node == nullptr || node->selectedTextMarkerRange != range) {
        return std::nullopt;
    }
    return node->markerRangeText;
}

std::optional<std::string> FakeAccessibilityClient::identifier(const AccessibilityElement& element)
{
    const Node* node = find(element);
    return node ? node->identifier : std::nullopt;
}

std::optional<std::string> FakeAccessibilityClient::title(const AccessibilityElement& element)
{
    const Node* node = find(element);
    return node ? node->title : std::nullopt;
}

std::optional<ScreenRect> FakeAccessibilityClient::frame(const AccessibilityElement& element)
{
    const Node* node = find(element);
    return node ? node->frame : std::nullopt;
}

std::optional<std::vector<AccessibilityAttribute>> FakeAccessibilityClient::attributeNames(
    const AccessibilityElement& element)
{
    const Node* node = find(element);
    return node ? node->attributeNames : std::nullopt;
}

bool FakeAccessibilityClient::supportsEditableText(const AccessibilityElement& element)
{
    const Node* node = find(element);
    return node != nullptr && node->editableText;
}

std::optional<std::int32_t> FakeAccessibilityClient::processID(const AccessibilityElement& element)
{
    const Node* node = find(element);
    if (node == nullptr) {
        return std::nullopt;
    }
    return node->processID ? node->processID : std::optional(node->owner);
}

const FakeAccessibilityClient::Node* FakeAccessibilityClient::find(const AccessibilityElement& element) const
{
    const std::string& identity = element.identity();
    if (!identity.starts_with(identityPrefix)) {
        return nullptr;
    }
    auto found = nodes_.find(std::stoul(identity.substr(identityPrefix.size())));
    return found != nodes_.end() && found->second.alive ? &found->second : nullptr;
}

std::optional<AccessibilityElement> FakeAccessibilityClient::elementOf(std::optional<NodeID> node) const
{
    return node ? std::optional(element(*node)) : std::nullopt;
}

AccessibilityQuery<AccessibilityElement> FakeAccessibilityClient::answer(
    std::optional<NodeID> node, AccessibilityError error) const
{
    if (error != AccessibilityError::success) {
        return AccessibilityQuery<AccessibilityElement>::failed(error);
    }
    if (!node) {
        return AccessibilityQuery<AccessibilityElement>::failed(AccessibilityError::noValue);
    }
    return AccessibilityQuery<AccessibilityElement>::found(element(*node));
}

} // namespace tessary::platform
