#include "Insertion/InsertionTestDesktop.h"
#include "Insertion/TextInsertionCoordinator.h"
#include "Insertion/TextInsertionError.h"
#include "support/MainLoop.h"

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessary {
namespace {

using platform::TextRange;
using testing::Node;
using testing::NodeID;
using testing::textField;
using Case = TextInsertionError::Case;

// An inserter that records what it is handed and fails when told to.
class RecordingInserter final : public TextInserter {
public:
    struct Call {
        std::string text;
        std::int32_t processID;
        std::int64_t replacedLength;
    };

    Async<void> insert(std::string text, AppContext context, std::int64_t replacingSelectionOfLength) override
    {
        calls.push_back({ std::move(text), context.processID, replacingSelectionOfLength });
        if (failure) {
            std::rethrow_exception(failure);
        }
        co_return;
    }

    std::vector<Call> calls;
    std::exception_ptr failure;
};

enum class Inserter { none, paste, type };

class CoordinatorTest : public testing::InsertionTestDesktop {
protected:
    // Captures the context with the focus on a field holding `node`.
    AppContext contextAt(Node node)
    {
        field = addFocusedField(std::move(node));
        return AppContext::current(verifier);
    }

    // Delivers on the main thread; rethrows what the delivery threw.
    void deliver(const std::string& text, InsertMethod method, const AppContext& context)
    {
        testing::runOnMain([&]() -> Async<void> { co_await coordinator.insert(text, method, context); });
    }

    std::optional<Case> refusalOf(const AppContext& context)
    {
        try {
            deliver("hello", InsertMethod::paste, context);
        } catch (const TextInsertionError& error) {
            return error.errorCase();
        }
        return std::nullopt;
    }

    // Which inserter got the one delivery made.
    Inserter used() const
    {
        EXPECT_LE(paste.calls.size() + type.calls.size(), 1u);
        if (!paste.calls.empty()) {
            return Inserter::paste;
        }
        return type.calls.empty() ? Inserter::none : Inserter::type;
    }

    const RecordingInserter::Call& onlyCall() const
    {
        return paste.calls.empty() ? type.calls.at(0) : paste.calls.at(0);
    }

    RecordingInserter paste;
    RecordingInserter type;
    TextInsertionCoordinator coordinator { verifier, paste, type };
    NodeID field = 0;
};

class MethodChoiceTest;

// One kind of target: how its context is captured.
struct MethodCase {
    const char* name;
    InsertMethod method;
    std::function<AppContext(MethodChoiceTest&)> target;
    Inserter expected;
};

class MethodChoiceTest : public CoordinatorTest, public ::testing::WithParamInterface<MethodCase> {
public:
    AppContext nativeField() { return contextAt(textField("hello", { 5, 0 })); }

    AppContext withoutSnapshot()
    {
        accessibility.application(pid).focusedWindow = window;
        return AppContext::current(verifier);
    }

    AppContext webField()
    {
        Node document;
        document.role = std::string(testing::roles::documentWeb);
        NodeID web = accessibility.addElement(window, document);
        NodeID search = accessibility.addElement(web, textField("search", { 6, 0 }));
        accessibility.focus(search);
        return AppContext::current(verifier);
    }

    AppContext electronField()
    {
        AppContext context = nativeField();
        context.usesElectronRuntime = true;
        return context;
    }

    // The application without text fields, captured with its window in front.
    AppContext opaqueTarget()
    {
        workspace.frontmost->applicationID = "com.openai.codex";
        AppContext context = withoutSnapshot();
        EXPECT_TRUE(context.isOpaqueCodexTarget(verifier));
        return context;
    }
};

TEST_P(MethodChoiceTest, TypesOnlyIntoNativeTargetsAndPastesEverythingElse)
{
    AppContext context = GetParam().target(*this);
    deliver("hi", GetParam().method, context);
    EXPECT_EQ(used(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Targets, MethodChoiceTest,
    ::testing::Values(MethodCase { "typeIntoNativeField", InsertMethod::type, &MethodChoiceTest::nativeField,
                          Inserter::type },
        MethodCase {
            "typeWithoutSnapshot", InsertMethod::type, &MethodChoiceTest::withoutSnapshot, Inserter::type },
        MethodCase { "typeIntoWebContent", InsertMethod::type, &MethodChoiceTest::webField, Inserter::paste },
        MethodCase {
            "typeIntoElectron", InsertMethod::type, &MethodChoiceTest::electronField, Inserter::paste },
        MethodCase {
            "typeIntoOpaqueTarget", InsertMethod::type, &MethodChoiceTest::opaqueTarget, Inserter::paste },
        MethodCase {
            "pasteIntoNativeField", InsertMethod::paste, &MethodChoiceTest::nativeField, Inserter::paste },
        MethodCase { "pasteWithoutSnapshot", InsertMethod::paste, &MethodChoiceTest::withoutSnapshot,
            Inserter::paste },
        MethodCase {
            "pasteIntoWebContent", InsertMethod::paste, &MethodChoiceTest::webField, Inserter::paste }),
    [](const auto& info) { return std::string(info.param.name); });

// One reason to refuse a delivery: a change made to the captured context or to the desktop after capture.
class RefusalTest;

struct CoordinatorRefusal {
    const char* name;
    std::function<void(AppContext&, RefusalTest&)> change;
    std::optional<Case> expected;
};

class RefusalTest : public CoordinatorTest, public ::testing::WithParamInterface<CoordinatorRefusal> {
public:
    platform::FakeAccessibilityClient& fake() { return accessibility; }
    platform::FakeWorkspace& fakeWorkspace() { return workspace; }
    NodeID capturedField() const { return field; }
};

TEST_P(RefusalTest, RefusesBeforeAnyInserterIsTouched)
{
    AppContext context = contextAt(textField("say hello now", { 4, 5 }));
    GetParam().change(context, *this);
    EXPECT_EQ(refusalOf(context), GetParam().expected);
    EXPECT_EQ(used(), GetParam().expected ? Inserter::none : Inserter::paste);
}

INSTANTIATE_TEST_SUITE_P(Checks, RefusalTest,
    ::testing::Values(CoordinatorRefusal { "unchanged", [](AppContext&, RefusalTest&) {}, std::nullopt },
        CoordinatorRefusal { "noApplicationAtCapture", [](AppContext& c, RefusalTest&) { c = AppContext {}; },
            Case::targetUnavailable },
        CoordinatorRefusal { "noApplicationInFront",
            [](AppContext&, RefusalTest& t) { t.fakeWorkspace().frontmost.reset(); },
            Case::targetUnavailable },
        CoordinatorRefusal { "anotherApplicationInFront",
            [](AppContext&, RefusalTest& t) { t.fakeWorkspace().frontmost->processID = 77; },
            Case::targetUnavailable },
        CoordinatorRefusal { "caretMovedWithoutExactSelection",
            [](AppContext&, RefusalTest& t) {
                t.fake().node(t.capturedField()).selectedTextRange = TextRange { 0, 0 };
            },
            std::nullopt },
        CoordinatorRefusal { "exactSelectionUnchanged",
            [](AppContext& c, RefusalTest&) { c.requiresExactSelection = true; }, std::nullopt },
        CoordinatorRefusal { "exactSelectionCaretMoved",
            [](AppContext& c, RefusalTest& t) {
                c.requiresExactSelection = true;
                t.fake().node(t.capturedField()).selectedTextRange = TextRange { 0, 0 };
            },
            Case::targetUnavailable },
        CoordinatorRefusal { "exactSelectionOnlyUnverifiable",
            [](AppContext& c, RefusalTest& t) {
                c.requiresExactSelection = true;
                t.fake().node(t.capturedField()).value = "say hello now!";
            },
            Case::targetUnavailable },
        CoordinatorRefusal { "exactSelectionWithoutSnapshot",
            [](AppContext& c, RefusalTest&) {
                c.requiresExactSelection = true;
                c.focusSnapshot.reset();
            },
            Case::targetUnavailable }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoordinatorTest, ASelectionIsReplacedAsCapturedWithoutBoundarySpaces)
{
    AppContext context = contextAt(textField("say hello now", { 4, 5 }));
    deliver("goodbye", InsertMethod::paste, context);
    EXPECT_EQ(onlyCall().text, "goodbye");
    EXPECT_EQ(onlyCall().replacedLength, 5);
    EXPECT_EQ(onlyCall().processID, pid);
}

TEST_F(CoordinatorTest, ACaretGetsTheBoundarySpacesOfItsNeighbours)
{
    AppContext context = contextAt(textField("sayhello", { 3, 0 }));
    deliver("big", InsertMethod::type, context);
    EXPECT_EQ(onlyCall().text, " big ");
    EXPECT_EQ(onlyCall().replacedLength, 0);
}

TEST_F(CoordinatorTest, WithoutARangeTheSelectedTextGivesTheReplacedLength)
{
    Node node = textField("a\U0001F600bc", { 1, 3 });
    node.selectedTextRange.reset();
    AppContext context = contextAt(node);
    ASSERT_EQ(context.focusSnapshot->selectedContent, "\U0001F600b");
    deliver("x", InsertMethod::paste, context);
    EXPECT_EQ(onlyCall().replacedLength, 3) << "a surrogate pair counts two UTF-16 units";
    EXPECT_EQ(onlyCall().text, "x") << "no caret, no boundary spaces";
}

TEST_F(CoordinatorTest, WithoutASnapshotNothingIsReplacedOrSpaced)
{
    accessibility.application(pid).focusedWindow = window;
    AppContext context = AppContext::current(verifier);
    ASSERT_FALSE(context.focusSnapshot);
    deliver("hi", InsertMethod::type, context);
    EXPECT_EQ(onlyCall().text, "hi");
    EXPECT_EQ(onlyCall().replacedLength, 0);
}

TEST_F(CoordinatorTest, PassesTheInsertersFailuresOnUnchanged)
{
    AppContext context = contextAt(textField("hello", { 5, 0 }));
    type.failure = std::make_exception_ptr(TextInsertionError(Case::insertionUnverified));
    try {
        deliver("hi", InsertMethod::type, context);
        ADD_FAILURE() << "the failure was swallowed";
    } catch (const TextInsertionError& error) {
        EXPECT_EQ(error.errorCase(), Case::insertionUnverified);
    }

    paste.failure = std::make_exception_ptr(CancellationError());
    EXPECT_THROW(deliver("hi", InsertMethod::paste, context), CancellationError);
}

TEST_F(CoordinatorTest, AWindowWhoseTerminalHasNoClipboardPasteKeyIsTypedIntoWhateverTheMethod)
{
    struct Window {
        const char* windowClass;
        InsertMethod method;
        Inserter expected;
    };
    const std::vector<Window> windows {
        { "XTerm", InsertMethod::paste, Inserter::type },
        { "URxvt", InsertMethod::paste, Inserter::type },
        { "XTerm", InsertMethod::type, Inserter::type },
        { "St", InsertMethod::paste, Inserter::paste },
        { "St", InsertMethod::type, Inserter::type },
    };
    for (const auto& window : windows) {
        SCOPED_TRACE(window.windowClass);
        paste.calls.clear();
        type.calls.clear();
        workspace.frontmost->windowID = 0x1c00009;
        workspace.frontmost->windowClass = window.windowClass;
        const AppContext context = AppContext::current(verifier);
        ASSERT_TRUE(context.windowTarget);
        deliver("ls", window.method, context);
        EXPECT_EQ(used(), window.expected);
        EXPECT_EQ(onlyCall().text, "ls");
    }
}

} // namespace
} // namespace tessary
