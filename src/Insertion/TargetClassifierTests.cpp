#include "Insertion/InsertionTestDesktop.h"

namespace tessary {
namespace {

using platform::AccessibilityAttribute;
using testing::Node;
using testing::roles::passwordText;

struct ClassificationCase {
    const char* name;
    Node node;
    TargetSafety expected;
    const char* logLine;
};

Node withRoles(std::optional<std::string> role, std::optional<std::string> subrole = std::nullopt)
{
    Node node;
    node.role = std::move(role);
    node.subrole = std::move(subrole);
    return node;
}

Node protectedText()
{
    Node node = withRoles("text");
    node.protectedContent = true;
    return node;
}

Node unknownWith(std::optional<std::vector<AccessibilityAttribute>> names)
{
    Node node = withRoles("paragraph");
    node.attributeNames = std::move(names);
    return node;
}

Node editableSection()
{
    Node node = withRoles("section");
    node.editableText = true;
    return node;
}

class TargetClassifierTest : public testing::InsertionTestDesktop,
                             public ::testing::WithParamInterface<ClassificationCase> { };

TEST_P(TargetClassifierTest, ClassifiesTheElement)
{
    const ClassificationCase& example = GetParam();
    auto id = accessibility.addElement(window, example.node);
    EXPECT_EQ(verifier.targetSafety(accessibility.element(id)), example.expected);
    if (*example.logLine != '\0') {
        EXPECT_EQ(log->count(example.logLine), 1u) << ::testing::PrintToString(log->messages());
    } else {
        EXPECT_TRUE(log->messages().empty()) << ::testing::PrintToString(log->messages());
    }
}

INSTANTIATE_TEST_SUITE_P(Roles, TargetClassifierTest,
    ::testing::Values(ClassificationCase { "text", withRoles("text"), TargetSafety::safe, "" },
        ClassificationCase { "entry", withRoles("entry"), TargetSafety::safe, "" },
        ClassificationCase { "terminal", withRoles("terminal"), TargetSafety::safe, "" },
        ClassificationCase { "documentText", withRoles("document text"), TargetSafety::safe, "" },
        ClassificationCase { "documentWeb", withRoles("document web"), TargetSafety::safe, "" },
        ClassificationCase { "comboBox", withRoles("combo box"), TargetSafety::safe, "" },
        ClassificationCase { "safeSubrole", withRoles("group", "text"), TargetSafety::safe, "" },
        ClassificationCase { "passwordRole", withRoles(std::string(passwordText)), TargetSafety::secure, "" },
        ClassificationCase {
            "secureSubroleOnText", withRoles("text", std::string(passwordText)), TargetSafety::secure, "" },
        ClassificationCase { "protectedContent", protectedText(), TargetSafety::secure, "" },
        ClassificationCase { "editableTextInterface", editableSection(), TargetSafety::safe, "" },
        ClassificationCase { "unknownWithCharacterCount",
            unknownWith(
                std::vector { AccessibilityAttribute::role, AccessibilityAttribute::numberOfCharacters }),
            TargetSafety::safe, "insertion target accepted by behavior: unknown role=paragraph" },
        ClassificationCase { "unknownWithoutTextAttributes",
            unknownWith(std::vector { AccessibilityAttribute::role, AccessibilityAttribute::value }),
            TargetSafety::unclassifiable, "insertion target unclassifiable: role=paragraph" },
        ClassificationCase { "unknownWhoseAttributesCannotBeListed", unknownWith(std::nullopt),
            TargetSafety::unclassifiable, "insertion target unclassifiable: role=paragraph" },
        ClassificationCase { "unreadableRole", withRoles(std::nullopt), TargetSafety::unclassifiable,
            "insertion target unclassifiable: role=" }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tessary
