#pragma once
// The caption and the control texts of a dialog template (DIALOG or DIALOGEX) in a module, read
// from the resource itself rather than from a created dialog, so that no display is needed.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct TemplateControl {
    uint32_t id;
    std::wstring text;  // empty when the template gives none or names a resource by number
};

struct DialogTemplateTexts {
    std::wstring caption;
    std::vector<TemplateControl> controls;  // in template order
};

// False when the module has no such dialog or the template is cut short.
bool ReadDialogTemplateTexts(HMODULE module, const wchar_t* dialogName, DialogTemplateTexts& texts);

// The text of the first control with the id, as the dialog manager finds it; null when none has it.
const std::wstring* FindControlText(const DialogTemplateTexts& texts, uint32_t id);
