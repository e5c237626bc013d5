// The program's own dialog templates: every control the code and the language file address exists
// at its id, and the layout holds together (inside the dialog, no overlaps, texts not clipped).

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "dialog_ids.h"
#include "loc/message_key_table.h"
#include "loc_test_support.h"

using namespace loc_test;

namespace {

// The program's own dialogs; every parameterised test below runs once for each of them.
const wchar_t* const kDialogNames[] = {L"SETUPDLG", L"DONEDLG", L"SETUPCONTEXTITEMS"};

// The key table names a dialog's rows "$NAME:..."; for example, SETUPDLG gives "$SETUPDLG:".
// Narrowing each wchar_t to char only works for ASCII names.
std::string KeyPrefixOf(const wchar_t* dialogName)
{
    std::string prefix = "$";
    for (const wchar_t* c = dialogName; *c; ++c) prefix += static_cast<char>(*c);
    return prefix + ":";
}

// Children come in z order, the same order that Measure uses in the localization tests.
std::vector<HWND> ChildrenOf(HWND dialog)
{
    std::vector<HWND> children;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) children.push_back(child);
    return children;
}

struct TemplateFont {
    WORD pointSize = 0;
    std::wstring face;
};

// The font that the dialog template in the test program's resources names (an extended template
// with DS_SETFONT or DS_SHELLFONT): what the program asks for, whatever the system then picks.
TemplateFont FontOfTemplate(const wchar_t* name)
{
    TemplateFont font;
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, name, RT_DIALOG);
    if (!found) return font;
    const WORD* at = static_cast<const WORD*>(LockResource(LoadResource(module, found)));
    // An extended template starts with version 1 and the signature 0xFFFF. An old-style template
    // leaves the returned font empty.
    if (!at || at[0] != 1 || at[1] != 0xFFFF) return font;  // not an extended template
    DWORD style = 0;
    // The style DWORD sits after version, signature, help id and extended style, six WORDs in.
    // memcpy reads it without relying on DWORD alignment.
    std::memcpy(&style, at + 6, sizeof(style));
    at += 13;  // version, signature, help id, extended style, style, item count, x, y, cx, cy
    for (int field = 0; field < 2; ++field) {  // menu and class: none, an ordinal, or a name
        // 0xFFFF is followed by an ordinal WORD, so two WORDs are skipped. A lone zero WORD (no
        // menu or class) falls to the else branch, whose loop does not run, so only the zero is
        // skipped.
        if (*at == 0xFFFF) {
            at += 2;
        } else {
            while (*at) ++at;
            ++at;
        }
    }
    while (*at) ++at;  // caption
    ++at;
    // The font fields follow the caption only when DS_SETFONT is set; DS_SHELLFONT includes that
    // bit.
    if ((style & DS_SETFONT) == 0) return font;
    font.pointSize = at[0];
    // Point size and weight take one WORD each, while italic and character set take one byte each,
    // so the face name starts three WORDs in.
    font.face = reinterpret_cast<const wchar_t*>(at + 3);  // after size, weight, italic and character set
    return font;
}

bool IsGroupBox(HWND window)
{
    wchar_t name[64] = L"";
    GetClassNameW(window, name, 64);
    // Class names are compared without case. Only the BS_TYPEMASK bits of the style decide the
    // button type.
    return lstrcmpiW(name, L"Button") == 0 && (GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

bool Contains(const RECT& outer, const RECT& inner)
{
    // Edges count as inside, so a control exactly as large as the client area passes.
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

bool Overlap(const RECT& a, const RECT& b)
{
    RECT both;
    // IntersectRect reports only an intersection that is not empty. Right and bottom edges are
    // exclusive, so rectangles that merely touch do not overlap.
    return IntersectRect(&both, &a, &b) != FALSE;
}

std::wstring WithoutMnemonic(const std::wstring& text)
{
    std::wstring plain;
    for (size_t i = 0; i < text.size(); ++i) {
        // An '&' with a character after it is dropped and that character kept, so "&OK" gives "OK"
        // and "&&" gives one '&'. A trailing '&' stays.
        if (text[i] == L'&' && i + 1 < text.size()) ++i;
        plain += text[i];
    }
    return plain;
}

int TextWidth(HWND control, const std::wstring& text)
{
    HDC dc = GetDC(control);
    // The control's own font is put into its device context for the measurement, then the old
    // object is put back before the context is released.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size.cx;
}

class DialogTemplatesTest : public ::testing::TestWithParam<const wchar_t*> {
protected:
    void SetUp() override { UseLanguageLines({}); }
};

TEST_P(DialogTemplatesTest, HasEveryControlOfTheKeyTableAtItsId)
{
    TestDialog dialog(GetParam(), nullptr);
    ASSERT_NE(dialog.get(), nullptr);
    std::string prefix = KeyPrefixOf(GetParam());
    int rows = 0;
    for (const MessageKeyRow& row : kMessageKeyTable) {
        // Only rows with this dialog's prefix and a nonzero id name a control.
        if (strncmp(row.key, prefix.c_str(), prefix.size()) != 0 || row.id == 0) continue;
        ++rows;
        EXPECT_NE(dialog.item(static_cast<int>(row.id)), nullptr) << row.key;
        EXPECT_FALSE(dialog.text(static_cast<int>(row.id)).empty()) << row.key;
    }
    // rows > 0 makes the test fail when no row matches the prefix, instead of passing with nothing
    // checked.
    EXPECT_GT(rows, 0);
}

TEST_P(DialogTemplatesTest, UsesTheShellFontAndStaysInsideTheDialog)
{
    TestDialog dialog(GetParam(), nullptr);
    ASSERT_NE(dialog.get(), nullptr);
    LONG style = GetWindowLongW(dialog.get(), GWL_STYLE);
    EXPECT_EQ(style & DS_SHELLFONT, DS_SHELLFONT);
    EXPECT_EQ(style & DS_CENTER, DS_CENTER);
    // The font is read from the template resource because the font the created dialog gets may
    // carry a different name.
    const TemplateFont asked = FontOfTemplate(GetParam());
    EXPECT_EQ(8, asked.pointSize);
    EXPECT_EQ(L"MS Shell Dlg", asked.face);
    // Windows gives a shell-font dialog "MS Shell Dlg 2"; Wine keeps the name.
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(dialog.get(), WM_GETFONT, 0, 0)), sizeof(font), &font);
    // Twelve is the length of "MS Shell Dlg", so a face name such as "MS Shell Dlg 2" also passes.
    EXPECT_EQ(0, std::wcsncmp(font.lfFaceName, L"MS Shell Dlg", 12)) << font.lfFaceName;

    RECT client = ClientRectOf(dialog.get());
    for (HWND child : ChildrenOf(dialog.get())) {
        RECT r = ControlRectIn(dialog.get(), child);
        // The control rectangles are in client coordinates, the same space as client.
        EXPECT_TRUE(Contains(client, r)) << GetDlgCtrlID(child);
    }
}

TEST_P(DialogTemplatesTest, ControlsOverlapOnlyTheGroupBoxThatHoldsThem)
{
    TestDialog dialog(GetParam(), nullptr);
    ASSERT_NE(dialog.get(), nullptr);
    std::vector<HWND> children = ChildrenOf(dialog.get());
    for (size_t i = 0; i < children.size(); ++i) {
        // Each pair is tested once. An overlap is allowed only when one control is a group box
        // that fully contains the other.
        for (size_t j = i + 1; j < children.size(); ++j) {
            RECT a = ControlRectIn(dialog.get(), children[i]);
            RECT b = ControlRectIn(dialog.get(), children[j]);
            if (!Overlap(a, b)) continue;
            bool held = (IsGroupBox(children[i]) && Contains(a, b)) || (IsGroupBox(children[j]) && Contains(b, a));
            EXPECT_TRUE(held) << GetDlgCtrlID(children[i]) << " overlaps " << GetDlgCtrlID(children[j]);
        }
    }
}

TEST_P(DialogTemplatesTest, ButtonTextsFitTheirControls)
{
    TestDialog dialog(GetParam(), nullptr);
    ASSERT_NE(dialog.get(), nullptr);
    // Room taken by the check mark and its gap in check boxes, by the edges in push buttons.
    int checkRoom = GetSystemMetrics(SM_CXMENUCHECK) + 6;
    for (HWND child : ChildrenOf(dialog.get())) {
        wchar_t className[64] = L"";
        GetClassNameW(child, className, 64);
        // Only buttons that draw their own text are measured; group boxes are skipped.
        if (lstrcmpiW(className, L"Button") != 0 || IsGroupBox(child)) continue;
        wchar_t text[256] = L"";
        GetWindowTextW(child, text, 256);
        LONG type = GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
        bool checkBox = type == BS_AUTOCHECKBOX || type == BS_CHECKBOX;
        // Check boxes lose the room for the mark. Every other button type, radio buttons included,
        // loses 8 pixels.
        int room = Width(ControlRectIn(dialog.get(), child)) - (checkBox ? checkRoom : 8);
        // The '&' is not drawn, so it is removed before measuring.
        EXPECT_LE(TextWidth(child, WithoutMnemonic(text)), room) << GetDlgCtrlID(child);
    }
}

INSTANTIATE_TEST_SUITE_P(OwnDialogs, DialogTemplatesTest, ::testing::ValuesIn(kDialogNames));

TEST(DialogTemplates, SetupDialogHoldsTheRichEditInformationText)
{
    TestDialog dialog(L"SETUPDLG", nullptr);
    ASSERT_NE(dialog.get(), nullptr);
    HWND info = dialog.item(IDC_SETUPINFO);
    ASSERT_NE(info, nullptr);
    wchar_t className[64] = L"";
    GetClassNameW(info, className, 64);
    // The information text control must use the RichEdit20W class.
    EXPECT_EQ(lstrcmpiW(className, L"RichEdit20W"), 0) << className;
    EXPECT_NE(dialog.item(IDCANCEL), nullptr);
}

TEST(DialogTemplates, RunTimeTextControlsExist)
{
    // These controls get their text only at run time, as in dialog_preview, so they are checked
    // for being there, not for having text.
    TestDialog done(L"DONEDLG", nullptr);
    EXPECT_NE(done.item(IDC_DONEINFO), nullptr);
    TestDialog items(L"SETUPCONTEXTITEMS", nullptr);
    EXPECT_NE(items.item(IDC_CONTEXTALWAYSARC), nullptr);
}

}  // namespace
