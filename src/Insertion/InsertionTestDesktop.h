#pragma once

// Test support: a fake desktop with one frontmost application and one window, and an InsertionVerifier
// over it. Included by the insertion tests only.

#include "Foundation/Logger.h"
#include "Insertion/InsertionVerifier.h"
#include "Insertion/Utf16Text.h"
#include "Platform/Accessibility/AccessibilityRoles.h"
#include "Platform/Accessibility/FakeAccessibilityClient.h"
#include "Platform/Workspace/FakeWorkspace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace tessary::testing {

using Node = platform::FakeAccessibilityClient::Node;
using NodeID = platform::FakeAccessibilityClient::NodeID;
namespace roles = platform::accessibility_roles;

// A single-line text field holding `value` with the caret or selection at `range`.
inline Node textField(
    std::string value, platform::TextRange range, std::optional<std::string> identifier = "field")
{
    Node node;
    node.role = std::string(roles::text);
    node.selectedText = utf16Substring(value, range.location, range.length);
    node.value = std::move(value);
    node.selectedTextRange = range;
    node.identifier = std::move(identifier);
    node.frame = platform::ScreenRect { 10, 20, 300, 24 };
    return node;
}

inline Node group()
{
    Node node;
    node.role = "panel";
    node.attributeNames
        = std::vector<platform::AccessibilityAttribute> { platform::AccessibilityAttribute::children };
    return node;
}

class InsertionTestDesktop : public ::testing::Test {
protected:
    static constexpr std::int32_t pid = 42;

    InsertionTestDesktop()
    {
        window = accessibility.addWindow(pid, "Draft");
        workspace.frontmost = platform::RunningApplication {
            .processID = pid, .applicationID = "org.example.Editor", .name = "Editor"
        };
    }

    NodeID addFocusedField(Node node)
    {
        NodeID id = accessibility.addElement(window, std::move(node));
        accessibility.focus(id);
        return id;
    }

    FocusSnapshot capture()
    {
        auto snapshot = verifier.captureFocusedElement(pid);
        if (!snapshot) {
            throw std::runtime_error("no snapshot");
        }
        return *snapshot;
    }

    platform::FakeAccessibilityClient accessibility;
    platform::FakeWorkspace workspace;
    InsertionVerifier verifier { accessibility, workspace };
    ScopedLogCapture log;
    NodeID window = 0;
};

} // namespace tessary::testing
