// What a screen reader learns about the window and the find dialog through Qt's accessibility
// interface: every control found from the window, with its name, description and role.
#include "MainWindowFixture.h"
#include "app/commands/qt/ReplaceDialog.h"
#include "app/controls/qt/HintLabel.h"
#include "app/liveview/qt/LiveView.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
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

// The Tools button is reached by Tab and by its keys; the view is read as a web document and
// is one Tab stop however many links it has; the hint line is announced as it shows; the
// encoding dialog and its list are named after what they do.
TEST_F(AccessibilityTest, ToolsViewHintAndEncodingDialogAreReachableAndNamed) {
    const auto form = MakeWindow();
    form->resize(700, 500);
    Start(*form);
    QApplication::setActiveWindow(form.get());
    form->LiveViewAction->setChecked(true);
    ExpectControls(form.get(),
                   {
                       {"Tools", QAccessible::ButtonMenu, "Tools", nullptr, ""},
                       {"LiveView", QAccessible::WebDocument, "Page preview", nullptr, ""},
                   });
    EXPECT_TRUE(form->Tools->focusPolicy() & Qt::TabFocus);
    for (const QKeyCombination keys : {QKeyCombination(Qt::AltModifier, Qt::Key_T),
                                       QKeyCombination(Qt::NoModifier, Qt::Key_F10)}) {
        SCOPED_TRACE(QKeySequence(keys).toString().toStdString());
        bool opened = false;
        QTimer::singleShot(0, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                opened = popup == form->ToolsMenu;
                popup->close();
            }
        });
        QApplication::setActiveWindow(form.get());
        form->input->setFocus();
        QKeyEvent press(QEvent::KeyPress, keys.key(), keys.keyboardModifiers());
        QApplication::sendEvent(form->input, &press);
        EXPECT_TRUE(opened);
    }

    form->Live->setHtml(QString("<p>" + QString("<a href=\"#x\">link</a> ").repeated(50)));
    QApplication::setActiveWindow(form.get());
    form->output->setFocus();
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(form->output, &tab);
    ASSERT_EQ(QApplication::focusWidget(), form->Live);
    QApplication::sendEvent(form->Live, &tab);
    EXPECT_NE(QApplication::focusWidget(), form->Live) << "Tab went into the view's links";
    form->Live->setFocus();
    QKeyEvent ctrlTab(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    QApplication::sendEvent(form->Live, &ctrlTab);
    EXPECT_EQ(QApplication::focusWidget(), form->Live);
    EXPECT_TRUE(form->Live->textCursor().hasSelection()) << "Ctrl+Tab reached no link";

    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(form->Live);
    ASSERT_NE(view->textInterface(), nullptr);
    EXPECT_TRUE(view->state().readOnly);
    EXPECT_TRUE(view->textInterface()->text(0, 4) == "link");

    WriteBytes("pl.txt", "Zaj\xEA\xE6 \xB3\xF3"
                         "d\x9F");
    Desk->OpenAnswers = {Path("pl.txt")};
    form->OpenFClick();
    QAccessibleInterface* hint = QAccessible::queryAccessibleInterface(form->HintLine);
    EXPECT_EQ(hint->role(), QAccessible::AlertMessage);
    EXPECT_EQ(hint->text(QAccessible::Name), "Encoding hint");
    EXPECT_EQ(hint->text(QAccessible::Description), form->HintLine->text());

    QString title, listName, listLabel;
    QTimer::singleShot(0, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            title = dialog->windowTitle();
            if (auto* list = dialog->findChild<QComboBox*>()) {
                // On Linux a screen reader takes a list's name from the label it is labelled by.
                listName = list->accessibleName();
                for (const auto& [other, relation] :
                     QAccessible::queryAccessibleInterface(list)->relations(QAccessible::Label))
                    listLabel = other->text(QAccessible::Name);
            }
            dialog->close();
        }
    });
    EXPECT_EQ(Desktop().ChooseEncoding(form.get(), "windows-1250"), "");
    EXPECT_EQ(title, "Reopen with Encoding");
    EXPECT_EQ(listName, "Encoding");
    EXPECT_EQ(listLabel, "Read the text as:");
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
