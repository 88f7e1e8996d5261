// What a screen reader learns about the window and the find dialog through Qt's accessibility
// interface: every control found from the window, with its name, description and role.
#include "MainWindowFixture.h"
#include "app/commands/qt/ReplaceDialog.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QKeyEvent>
#include <QLabel>
#include <QWidget>

namespace scrivlet::testing {
namespace {

struct Control {
    const char* object;
    QAccessible::Role role;
    const char* name;
    const char* description; // nullptr: any, as long as there is one
    const char* keys;        // the access key announced with the control, "" for none
};

// Every name reachable from the top, as a screen reader walks the tree of interfaces.
void CollectNames(QAccessibleInterface* node, QStringList& names, int depth = 0) {
    if (node == nullptr || depth > 20)
        return;
    names << node->text(QAccessible::Name);
    for (int i = 0; i < node->childCount(); ++i)
        CollectNames(node->child(i), names, depth + 1);
}

QString KeysOf(QAccessibleInterface* a) {
    QAccessibleActionInterface* actions = a->actionInterface();
    if (actions == nullptr ||
        !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
        return {};
    return actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()).join(' ');
}

void ExpectControls(QWidget* top, const std::vector<Control>& table) {
    QStringList reachable;
    CollectNames(QAccessible::queryAccessibleInterface(top), reachable);
    for (const Control& c : table) {
        SCOPED_TRACE(c.object);
        auto* widget = top->findChild<QWidget*>(QString::fromLatin1(c.object));
        ASSERT_NE(widget, nullptr);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), c.role);
        EXPECT_EQ(a->text(QAccessible::Name).toStdString(), c.name);
        if (c.description != nullptr)
            EXPECT_EQ(a->text(QAccessible::Description).toStdString(), c.description);
        else
            EXPECT_FALSE(a->text(QAccessible::Description).isEmpty());
        EXPECT_EQ(KeysOf(a).toStdString(), c.keys);
        EXPECT_TRUE(reachable.contains(QString::fromUtf8(c.name)))
            << "not reachable from the top of the window";
    }
}

class AccessibilityTest : public MainWindowTest {};

TEST_F(AccessibilityTest, EveryControlOfTheWindowIsNamedDescribedAndOfItsRole) {
    const auto form = MakeWindow();
    form->show();
    // A disabled button offers no action, so convert first: every button is then usable.
    form->input->setPlainText(QStringLiteral("Garden Notes"));
    form->Button1Click();
    ExpectControls(
        form.get(),
        {
            {"input", QAccessible::EditableText, "Source text",
             "Write or Paste Text, or Drop Text File Here", ""},
            {"output", QAccessible::EditableText, "Web page", nullptr, ""},
            {"OpenF", QAccessible::Button, "Open File",
             "Open a Text File, But you can Also Drop a File or Paste Text.", "Alt+F"},
            {"Button1", QAccessible::Button, "Make Web Page", "Click to Convert from Text to HTML",
             "Alt+W"},
            {"bCopy", QAccessible::Button, "Copy Result",
             "Copy Result for Pasting into Other Programs", "Alt+C"},
            {"SaveB", QAccessible::Button, "Save Result", "Save Result as an HTML File", "Alt+S"},
            {"Preview", QAccessible::Button, "Preview", "Click to Display Result in Your Browser",
             ""},
            {"Label1", QAccessible::Link, "www.ozmertavik.example", "Check for Updates", ""},
        });
    // A screen reader reads the controls in the order of the tree, which must be the order on
    // the screen, from the top down and from left to right.
    QStringList order;
    CollectNames(QAccessible::queryAccessibleInterface(form.get()), order);
    const QStringList controls = {
        "Source text", "Web page",    "Open File", "Make Web Page",
        "Copy Result", "Save Result", "Preview",   "www.ozmertavik.example"};
    order.removeIf([&](const QString& name) { return !controls.contains(name); });
    EXPECT_EQ(order.join('|').toStdString(), controls.join('|').toStdString());
    // Both panes are read as multi-line text.
    for (const char* pane : {"input", "output"}) {
        SCOPED_TRACE(pane);
        auto* a = QAccessible::queryAccessibleInterface(form->findChild<QWidget*>(pane));
        EXPECT_TRUE(a->state().multiLine);
    }
}

// The link is reached by Tab after the layout's controls and opened by Enter, Space or a
// screen reader's press; the application is announced by its title.
TEST_F(AccessibilityTest, TheLinkIsAFocusableLinkAndTheApplicationIsNamedByItsTitle) {
    const auto form = MakeWindow();
    Start(*form);
    EXPECT_TRUE(form->Label1->focusPolicy() & Qt::TabFocus);

    QAccessibleInterface* link = QAccessible::queryAccessibleInterface(form->Label1);
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->state().focusable);
    EXPECT_TRUE(link->state().linked);
    for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(form->Label1, &press);
    }
    ASSERT_NE(link->actionInterface(), nullptr);
    link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(Desk->Opened.size(), 4);
    for (const QUrl& url : Desk->Opened)
        EXPECT_EQ(url, QUrl("http://www.ozmertavik.example"));

    QAccessibleInterface* app = QAccessible::queryAccessibleInterface(QApplication::instance());
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->text(QAccessible::Name).toStdString(), "Ozmer Tavik Scrivlet");
}

TEST_F(AccessibilityTest, TheFindDialogsBoxesAndButtonsAreNamedAndLabelled) {
    const auto form = MakeWindow();
    auto* dialog = form->findChild<ReplaceDialog*>(QStringLiteral("Repl1"));
    ASSERT_NE(dialog, nullptr);
    dialog->SetFindText(QStringLiteral("-")); // the buttons are usable only with a find text
    dialog->Execute();
    ExpectControls(dialog,
                   {
                       {"FindText", QAccessible::EditableText, "Find what", nullptr, ""},
                       {"ReplaceText", QAccessible::EditableText, "Replace with", nullptr, ""},
                       {"FindNext", QAccessible::Button, "Find Next", nullptr, "Alt+F"},
                       {"Replace", QAccessible::Button, "Replace", nullptr, "Alt+R"},
                       {"ReplaceAll", QAccessible::Button, "Replace All", nullptr, "Alt+A"},
                       {"Cancel", QAccessible::Button, "Cancel", nullptr, ""},
                   });
    // Each box is labelled by the text shown before it, so its access key reaches it.
    const struct {
        const char* box;
        const char* label;
    } labels[] = {{"FindText", "Find what:"}, {"ReplaceText", "Replace with:"}};
    for (const auto& l : labels) {
        SCOPED_TRACE(l.box);
        auto* a = QAccessible::queryAccessibleInterface(dialog->findChild<QWidget*>(l.box));
        QStringList labelledBy;
        for (const auto& [other, relation] : a->relations(QAccessible::Label))
            labelledBy << other->text(QAccessible::Name);
        EXPECT_EQ(labelledBy.join('|').toStdString(), l.label);
    }
    dialog->hide();
}

} // namespace
} // namespace scrivlet::testing
