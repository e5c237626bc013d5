#include "app/startup.h"

#include <optional>

#include "app/console_text.h"
#include "app/product_files.h"
#include "app/run_lock.h"
#include "app/run_report.h"
#include "app/switches.h"
#include "fs/file_ops.h"
#include "fs/path.h"
#include "fs/system_library.h"
#include "loc/dialog_resources.h"
#include "loc/language_module.h"
#include "loc/message_box.h"
#include "loc/message_lookup.h"
#include "resource_ids.h"
#include "settings/settings_store.h"
#include "setup/setup_front_end.h"
#include "uninstall/run_uninstall.h"
#include "uninstall/uninstall_preview.h"
#include "util/com_apartment.h"
#include "util/dll_search.h"
#include "util/number_text.h"
#include "util/run_log.h"
#include "util/run_state.h"
#include "util/unique_resource.h"

namespace {

const int kUoiTimerProcExceptionSuppression = 7;

// Exceptions inside timer callbacks must reach the process instead of being swallowed.
void StopTimerExceptionSuppression()
{
    BOOL suppress = FALSE;
    SetUserObjectInformationW(GetCurrentProcess(), kUoiTimerProcExceptionSuppression, &suppress, sizeof(suppress));
}

// Long enough for a silent run started just before to finish; a dialog left open is not waited for.
const unsigned long kAnotherRunWaitMilliseconds = 10000;

void TellAnotherRunIsInProgress()
{
    const RunState& state = GetRunState();
    if (state.IsSilent()) return;
    ShowMessage(nullptr, GetMessageText(IDS_ANOTHERRUN),
                GetMessageText(state.setupMode ? IDS_UNINSTTITLE : IDS_UNINSTALLKBX), MB_OK | MB_ICONWARNING);
}

HFONT CreateBoldDialogFont()
{
    return CreateFontW(GetDialogFontHeight(), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0,
                       L"MS Shell Dlg");
}

// What the windows of a run need: the rich-edit control class of the setup dialog, the program
// icon and the bold heading font. A run that shows no dialog does without them, and so without the
// display connection that making a font and loading a control library cost.
class DialogSupport {
public:
    DialogSupport()
        : richEdit_(LoadSystemLibrary(L"riched20.dll")), boldFont_(CreateBoldDialogFont())
    {
        DialogResources& resources = GetDialogResources();
        resources.dialogIcon = LoadProgramIcon();
        resources.boldFont = static_cast<HFONT>(boldFont_.get());
    }
    ~DialogSupport()
    {
        richEdit_.reset();
        DialogResources& resources = GetDialogResources();
        resources.boldFont = nullptr;
        boldFont_.reset();
        // The icon comes from a module's resources; it is shared and needs no destruction.
        resources.dialogIcon = nullptr;
    }
    DialogSupport(const DialogSupport&) = delete;
    DialogSupport& operator=(const DialogSupport&) = delete;

private:
    UniqueModule richEdit_;
    UniqueGdiObject boldFont_;
};

// The job, run while this process holds the run lock; returns the run's exit code. Another run
// kept it from running (kExitAnotherRun) when the lock was held past the wait, or when a setup
// found that the product had been removed while it waited. A lock that cannot be made at all ends
// the run with "access denied" instead.
enum class Job { Setup, Uninstall, Preview };

// The preview's listing goes where the administrator asked for a record of the run, else to the
// console the tool was started from. Changing nothing, it saves no settings file either: the store
// lets go of its file unwritten.
int RunPreview()
{
    const UninstallPreview preview = PreviewUninstall();
    GetSettingsStore().ReleaseFile();
    if (LogWanted()) {
        for (const std::wstring& line : preview.lines) LogLine(L"preview: " + line);
    } else {
        static_cast<void>(WriteToStartingConsole(preview.lines));
    }
    return kExitDone;
}

int RunLockedJob(Job job, const ProductFiles& atStart)
{
    std::wstring installFolder = ExecutablePath();
    FolderOf(installFolder);
    RunLock lock;
    const DWORD waitStart = GetTickCount();
    const FolderLock::Result locked = lock.Acquire(installFolder, kAnotherRunWaitMilliseconds);
    if (locked == FolderLock::Result::Unavailable) {
        // No run holds the folder's lock and none can be made: waiting would not help.
        LogLine(L"the install folder's lock file cannot be made: nothing was done");
        return kExitAccessDenied;
    }
    if (locked != FolderLock::Result::Taken) {
        // The run waited for took the product away, its folder with it: the job is done.
        if (job == Job::Uninstall && !PathExists(installFolder) && !PathExists(ExecutablePath())) {
            LogLine(L"the product was removed by the run this one waited for: nothing is left to do");
            return kExitDone;
        }
        LogLine(L"another setup or uninstall still held the run lock after the wait: nothing was done");
        return kExitAnotherRun;
    }
    if (LogWanted()) LogLine(L"run lock taken after " + NumberText(GetTickCount() - waitStart) + L" ms");
    LogSettingsPlace();
    if (job == Job::Preview) return RunPreview();
    int exitCode = kExitDone;
    if (job == Job::Setup) {
        // Integrated now, the product the uninstall took away would leave registrations of files
        // that are gone and no tool to take them back. An uninstall that waited goes on whatever
        // it finds: a run started again must be able to finish the job.
        if (!FindProductFiles().KeepsAllOf(atStart)) {
            LogLine(L"the product's files went while this setup waited: nothing was done");
            lock.ReleaseFolder();
            RemoveEmptyInstallFolder(installFolder);
            return kExitAnotherRun;
        }
        exitCode = RunSetupFrontEnd();
    } else {
        exitCode = RunUninstall([&lock] { lock.ReleaseFolder(); });
    }
    // Written while the lock is held: saved at exit, after the lock is gone, the file could
    // overwrite what a run that waited for this one has written since.
    SettingsStore& settings = GetSettingsStore();
    settings.Save();
    settings.ReleaseFile();
    return exitCode;
}

int RunJob(Job job)
{
    RunState& state = GetRunState();
    // A silent run, setup or uninstall, shows no dialog, and what it asks COM for (shell links, the
    // system's management query) is free-threaded: the multithreaded apartment spares it the
    // hidden window, and under Wine the desktop process, that a single-threaded one brings. An
    // interactive run keeps the single-threaded apartment that dialogs, the help viewer and the
    // shell's file operations need.
    const bool windowless = state.IsSilent() || job == Job::Preview;
    // Taken before the wait for the lock: what a run waited for may take the product away.
    const ProductFiles atStart = FindProductFiles();
    ScopedComApartment com(windowless ? COINIT_MULTITHREADED : COINIT_APARTMENTTHREADED);
    std::optional<DialogSupport> dialogs;
    if (job == Job::Setup && !state.IsSilent()) dialogs.emplace();

    LogRunContext();
    const int exitCode = RunLockedJob(job, atStart);
    // Told once the lock is given up: a box left open must not keep other runs waiting. A preview
    // shows no window: its exit code says it.
    if (exitCode == kExitAnotherRun && job != Job::Preview) TellAnotherRunIsInProgress();
    return exitCode;
}

// What the switches ask for, once the log they ask for is open; returns the run's exit code.
int RunAsAsked(const SwitchVerdict& verdict)
{
    const LogOpening log = OpenRequestedRunLog();
    LogCommandLineVerdict(verdict);
    if (verdict.refused) return kExitInvalidCommandLine;
    // As installers do: an administrator who named the file to collect has no record of a run made
    // without it, so the run changes nothing. It is silent as the 1639 refusal is: nobody may be
    // there to answer a box.
    if (log == LogOpening::NamedFileUnopenable) return kExitLogUnopenable;
    // Setup and uninstall never both hold: "setup" is itself a counted switch. A preview goes before
    // a setup named with it: a line meant to change nothing never does. A run with no job (the
    // installer's "-msi" probe) needs no COM and no dialog support.
    const RunState& state = GetRunState();
    if (!verdict.preview && !state.setupMode && !state.uninstallMode) return kExitDone;
    const Job job = verdict.preview ? Job::Preview : state.setupMode ? Job::Setup : Job::Uninstall;
    const int exitCode = RunJob(job);
    LogRunSummary();
    return exitCode;
}

}  // namespace

int RunProgram(HINSTANCE ownModule)
{
    HardenDllSearch();
    StopTimerExceptionSuppression();
    // Every text and dialog from here on is localized. The module is released at process exit.
    LoadLanguageModule(ownModule);
    LoadLanguage(L"uninstall.lng");

    ReadInstallerSwitches();
    const SwitchVerdict verdict = ParseSwitches(GetCommandLineW(), false);
    const int exitCode = RunAsAsked(verdict);
    // The last line of every log, whatever ended the run.
    LogRunEnd(exitCode);
    return exitCode;
}
