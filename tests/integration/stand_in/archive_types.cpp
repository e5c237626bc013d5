// The archive-type table for builds of this branch that do not have the options unit yet; the
// build adds this file only while src/integration/archive_types.cpp is missing.

#include "integration/archive_types.h"

const ArchiveType kArchiveTypeTable[kArchiveTypeCount] = {
    {L".kbx", L".kbx", 5101, "IDC_ASSOCKBX"},
    {L".zip", L".zip", 5102, "IDC_ASSOCZIP"},
    {L".cab", L".cab", 5103, "IDC_ASSOCCAB"},
    {L".arj", L".arj", 5104, "IDC_ASSOCARJ"},
    {L".lz", L".lz.tlz", 5115, "IDC_ASSOCLZ"},
    {L".lzh", L".lzh.lha", 5105, "IDC_ASSOCLZH"},
    {L".7z", L".7z", 5106, "IDC_ASSOC7Z"},
    {L".tar", L".tar", 5107, "IDC_ASSOCTAR"},
    {L".gz", L".gz.tgz", 5108, "IDC_ASSOCGZ"},
    {L".uue", L".uue.xxe.uu", 5109, "IDC_ASSOCUUE"},
    {L".bz2", L".bz2.tbz2.bz.tbz", 5110, "IDC_ASSOCBZ2"},
    {L".jar", L".jar", 5111, "IDC_ASSOCJAR"},
    {L".iso", L".iso", 5112, "IDC_ASSOCISO"},
    {L".z", L".z.taz", 5114, "IDC_ASSOCZ"},
    {L".xz", L".xz.txz", 5113, "IDC_ASSOCXZ"},
    {L".zipx", L".zipx", 5116, "IDC_ASSOCZIPX"},
    {L".zst", L".zst.tzst", 5117, "IDC_ASSOCZST"},
    {L".001", L".001", 5118, "IDC_ASSOC001"},
};
