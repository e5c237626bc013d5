#include "dialog_template_texts.h"

#include <cstring>

namespace {

// Reads the little-endian fields of a template in order, refusing to run past its end.
class TemplateReader {
public:
    TemplateReader(const unsigned char* data, size_t size) : data_(data), size_(size) {}

    bool ok() const { return ok_; }

    uint16_t Word()
    {
        uint16_t value = 0;
        Take(&value, sizeof(value));
        return value;
    }
    uint32_t Dword()
    {
        uint32_t value = 0;
        Take(&value, sizeof(value));
        return value;
    }
    void Skip(size_t bytes)
    {
        if (!ok_ || size_ - position_ < bytes) {
            ok_ = false;
            return;
        }
        position_ += bytes;
    }
    // Items start on a 4-byte boundary of the template.
    void AlignToDword() { Skip((4 - position_ % 4) % 4); }

    // A terminated UTF-16 string.
    std::wstring String()
    {
        std::wstring text;
        for (;;) {
            uint16_t c = Word();
            if (!ok_ || c == 0) break;
            text.push_back(static_cast<wchar_t>(c));
        }
        return text;
    }
    // A string, or 0xFFFF and a number (a class atom or a resource id), which has no text.
    std::wstring StringOrNumber()
    {
        if (!ok_ || size_ - position_ < 2) {
            ok_ = false;
            return std::wstring();
        }
        uint16_t first = 0;
        std::memcpy(&first, data_ + position_, sizeof(first));
        if (first == 0xFFFF) {
            Skip(4);
            return std::wstring();
        }
        return String();
    }

private:
    void Take(void* value, size_t bytes)
    {
        if (!ok_ || size_ - position_ < bytes) {
            ok_ = false;
            return;
        }
        std::memcpy(value, data_ + position_, bytes);
        position_ += bytes;
    }

    const unsigned char* data_;
    size_t size_;
    size_t position_ = 0;
    bool ok_ = true;
};

bool ReadTemplate(TemplateReader& reader, DialogTemplateTexts& texts)
{
    bool extended = false;
    uint32_t style = 0;
    uint16_t count = 0;
    {
        uint16_t version = reader.Word();
        uint16_t signature = reader.Word();
        extended = version == 1 && signature == 0xFFFF;
        if (extended) {
            reader.Skip(4 + 4);  // help id, extended style
            style = reader.Dword();
        } else {
            style = static_cast<uint32_t>(version) | (static_cast<uint32_t>(signature) << 16);
            reader.Skip(4);  // extended style
        }
        count = reader.Word();
        reader.Skip(4 * 2);  // x, y, cx, cy
    }
    reader.StringOrNumber();  // menu
    reader.StringOrNumber();  // window class
    texts.caption = reader.String();
    if (style & DS_SETFONT) {
        reader.Skip(2);                          // point size
        if (extended) reader.Skip(2 + 1 + 1);    // weight, italic, character set
        reader.String();                         // typeface
    }
    for (uint16_t i = 0; i < count && reader.ok(); ++i) {
        reader.AlignToDword();
        TemplateControl control{};
        if (extended) {
            reader.Skip(4 + 4 + 4 + 4 * 2);  // help id, extended style, style, x, y, cx, cy
            control.id = reader.Dword();
        } else {
            reader.Skip(4 + 4 + 4 * 2);  // style, extended style, x, y, cx, cy
            control.id = reader.Word();
        }
        reader.StringOrNumber();  // class
        control.text = reader.StringOrNumber();
        reader.Skip(reader.Word());  // creation data
        texts.controls.push_back(control);
    }
    return reader.ok();
}

}  // namespace

bool ReadDialogTemplateTexts(HMODULE module, const wchar_t* dialogName, DialogTemplateTexts& texts)
{
    texts = DialogTemplateTexts();
    HRSRC resource = FindResourceW(module, dialogName, RT_DIALOG);
    if (!resource) return false;
    HGLOBAL loaded = LoadResource(module, resource);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) return false;
    TemplateReader reader(static_cast<const unsigned char*>(data), SizeofResource(module, resource));
    return ReadTemplate(reader, texts);
}

const std::wstring* FindControlText(const DialogTemplateTexts& texts, uint32_t id)
{
    for (const TemplateControl& control : texts.controls) {
        if (control.id == id) return &control.text;
    }
    return nullptr;
}
