/*
 * Holds the table of archive types with their extension groups and dialog boxes. It also names a
 * type's setup key and splits a group into single extensions, so that callers can walk every
 * extension of every row in table order.
 */
#include "integration/archive_types.h"

#include "dialog_ids.h"

// The box ids do not follow the table order for ".lz", ".z" and ".xz"; the dialog's layout came
// first.
const ArchiveType kArchiveTypeTable[kArchiveTypeCount] = {
    {L".kbx", L".kbx", IDC_ASSOCKBX, "IDC_ASSOCKBX", TemplateKind::Kbx},
    {L".zip", L".zip", IDC_ASSOCZIP, "IDC_ASSOCZIP", TemplateKind::Zip},
    {L".cab", L".cab", IDC_ASSOCCAB, "IDC_ASSOCCAB", TemplateKind::None},
    {L".arj", L".arj", IDC_ASSOCARJ, "IDC_ASSOCARJ", TemplateKind::None},
    {L".lz", L".lz.tlz", IDC_ASSOCLZ, "IDC_ASSOCLZ", TemplateKind::None},
    {L".lzh", L".lzh.lha", IDC_ASSOCLZH, "IDC_ASSOCLZH", TemplateKind::None},
    {L".7z", L".7z", IDC_ASSOC7Z, "IDC_ASSOC7Z", TemplateKind::None},
    {L".tar", L".tar", IDC_ASSOCTAR, "IDC_ASSOCTAR", TemplateKind::None},
    {L".gz", L".gz.tgz", IDC_ASSOCGZ, "IDC_ASSOCGZ", TemplateKind::None},
    {L".uue", L".uue.xxe.uu", IDC_ASSOCUUE, "IDC_ASSOCUUE", TemplateKind::None},
    {L".bz2", L".bz2.tbz2.bz.tbz", IDC_ASSOCBZ2, "IDC_ASSOCBZ2", TemplateKind::None},
    {L".jar", L".jar", IDC_ASSOCJAR, "IDC_ASSOCJAR", TemplateKind::None},
    {L".iso", L".iso", IDC_ASSOCISO, "IDC_ASSOCISO", TemplateKind::None},
    {L".z", L".z.taz", IDC_ASSOCZ, "IDC_ASSOCZ", TemplateKind::None},
    {L".xz", L".xz.txz", IDC_ASSOCXZ, "IDC_ASSOCXZ", TemplateKind::None},
    {L".zipx", L".zipx", IDC_ASSOCZIPX, "IDC_ASSOCZIPX", TemplateKind::None},
    {L".zst", L".zst.tzst", IDC_ASSOCZST, "IDC_ASSOCZST", TemplateKind::None},
    {L".001", L".001", IDC_ASSOC001, "IDC_ASSOC001", TemplateKind::None},
};

// The extension is joined as given, with no check of its case or its leading dot.
std::wstring ExtensionSetupKey(const std::wstring& extension) { return L"Setup\\" + extension; }

std::vector<std::wstring> SplitExtensionGroup(const std::wstring& group)
{
    const size_t longestExtension = 49;
    std::vector<std::wstring> extensions;
    // Any text before the first dot is skipped, and a group without a dot gives an empty list.
    size_t start = group.find(L'.');
    while (start != std::wstring::npos) {
        const size_t next = group.find(L'.', start + 1);
        // For ".gz.tgz", the first pass finds next at 3 and takes 3 characters, giving ".gz"; the
        // second finds no dot and takes the remaining 4, giving ".tgz".
        size_t length = (next == std::wstring::npos ? group.size() : next) - start;
        if (length > longestExtension) length = longestExtension;
        extensions.push_back(group.substr(start, length));
        // After the last piece, start becomes npos and ends the loop. Two dots in a row give a
        // lone "." entry.
        start = next;
    }
    return extensions;
}
