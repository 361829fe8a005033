#include "update/self_updater.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <thread>

#include "common/ascii_text.h"
#include "common/date_time.h"
#include "common/file_time.h"
#include "common/paths.h"
#include "platform/platform.h"
#include "platform/signing.h"
#include "services/clock_texts.h"
#include "toolkit/toolkit.h"
#include "update/embedded_replacer.h"
#include "update/info_signature.h"

namespace {

bool containsFolded(const std::string& text, const std::string& part) {
    return Contains(AsciiUpper(text), AsciiUpper(part).c_str());
}

// Whether the first `n` characters of `s` end in a file extension: a dot and one to four
// letters or digits, with no folder separator after the dot. Only the last five characters
// are looked at, so a scan over every position of a long command stays linear.
bool endsWithExtension(const std::string& s, std::size_t n) {
    const std::size_t from = n > 5 ? n - 5 : 0;
    std::size_t dot = std::string::npos;
    for (std::size_t i = n; i > from; --i)
        if (s[i - 1] == '.') {
            dot = i - 1;
            break;
        }
    if (dot == std::string::npos || dot + 1 >= n)
        return false;
    for (std::size_t i = dot + 1; i < n; ++i)
        if (!std::isalnum(static_cast<unsigned char>(s[i])))
            return false;
    return true;
}
bool endsWithExtension(const std::string& s) {
    return endsWithExtension(s, s.size());
}

std::string programFolder() {
    std::string folder = platform::sys().programFolder();
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    return folder;
}

std::string hostOf(const std::string& url) {
    platform::UrlParts parts;
    std::string u = url.find("://") == std::string::npos ? "http://" + url : url;
    if (platform::services().http && platform::http().crackUrl(u, parts))
        return parts.host;
    return {};
}

// The SHA-256 digest and the length of a file, read piece by piece; false when it cannot
// be read.
bool digestOfFile(const std::string& path, std::string& digest, std::int64_t& size) {
    auto opened = platform::files().openFile(path);
    if (!opened)
        return false;
    const std::unique_ptr<platform::OpenFile>& file = opened.value();
    size = 0;
    digest = platform::sha256Of([&](char* into, std::size_t n) {
        const std::int64_t got = file->read(into, n);
        if (got > 0)
            size += got;
        return got;
    });
    return digest.size() == 32;
}

std::string PackageManagedMessage() {
    const TupSelfUpdaterLanguage l = UpdaterLanguage();
    if (l == wlChineseTraditional)
        return "已有新版本。此副本由系統的套件管理員安裝，請透過套件管理員更新（例如 sudo apt "
               "upgrade）。";
    if (l == wlChineseSimplified)
        return "已有新版本。此副本由系统的软件包管理器安装，请通过软件包管理器更新（例如 sudo apt "
               "upgrade）。";
    return "A newer version is available. This copy was installed by the system's package manager: "
           "update it there (for example with \"sudo apt upgrade\").";
}

} // namespace

void TupSelfUpdaterWizard::SetLanguage(TupSelfUpdaterLanguage l) {
    language_ = l;
    std::string locale;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (auto v = platform::sys().environment(var); v && !v->empty()) {
            locale = *v;
            break;
        }
    SetUpdaterLanguage(ResolveUpdaterLanguage(l, LanguageIdOfLocale(locale)));
}

std::vector<std::string>& HelperParents() {
    static std::vector<std::string> parents = [] {
        std::vector<std::string> p;
        auto& files = platform::files();
        if (auto runtime = platform::sys().environment("XDG_RUNTIME_DIR");
            runtime && !runtime->empty() && files.isDirectory(*runtime))
            p.push_back(*runtime);
        if (std::string temp = platform::machine().temporaryPath();
            !temp.empty() && files.isDirectory(temp))
            p.push_back(temp);
        p.push_back(programFolder());
        return p;
    }();
    return parents;
}

namespace {

// The replacement program takes its folder away when it is done, where a running program's
// file may be deleted. Where it may not (Windows), the folder stays: the next start takes
// it. Only the program's own file goes, and the folder only when nothing else is in it; a
// helper that still runs holds its file and is left for the start after.
void DeleteLeftoverHelpers() {
    auto& files = platform::files();
    const std::string prefix = kHelperFolderPrefix;
    for (const std::string& parent : HelperParents()) {
        if (parent.empty() || !files.isDirectory(parent))
            continue;
        std::vector<std::string> folders;
        (void)files.listFolder(
            parent, platform::ListDetail::Names, [&](const platform::DirEntry& e) {
                if (e.isDirectory() && !e.isReparsePoint() && e.name.rfind(prefix, 0) == 0)
                    folders.push_back(JoinPath(parent, e.name));
                return true;
            });
        for (const std::string& folder : folders) {
            if (!files.ownedByUser(folder))
                continue;
            const std::string helper = JoinPath(folder, kHelperName);
            if (files.exists(helper))
                (void)files.deleteFile(helper);
            (void)files.removeDirectory(folder);
        }
    }
}

} // namespace

std::string CommandProgram(const std::string& command) {
    std::string c = command;
    while (!c.empty() && c.front() == ' ')
        c.erase(0, 1);
    if (c.empty())
        return {};
    if (c.front() == '"') {
        const std::size_t close = c.find('"', 1);
        return close == std::string::npos ? c.substr(1) : c.substr(1, close - 1);
    }
    if (containsFolded(c, "RUNDLL") && containsFolded(c, ".DLL"))
        return c.substr(0, c.find(' '));
    // The earliest marker before which the command still ends in a file extension.
    for (std::size_t i = 0; i < c.size(); ++i) {
        const bool marker =
            c[i] == ',' ||
            (c[i] == ' ' && i + 1 < c.size() &&
             (c[i + 1] == '-' || c[i + 1] == '/' || c[i + 1] == '\\' || c[i + 1] == '%'));
        if (marker && endsWithExtension(c, i))
            return c.substr(0, i);
    }
    while (!c.empty() && c.back() == ' ')
        c.pop_back();
    return endsWithExtension(c) ? c : std::string();
}

TupSelfUpdater::TupSelfUpdater() : timer_(nullptr, "AutoCheckTimer") {
    HideDestination = true;
    PublicKey = UpdatePublicKey();
    VersionDate = FormatDateTime("mm/dd/yyyy", Now(), "/", ":");
    // A server that never answers, or answers a byte at a time, must not hold the check
    // for ever.
    Timeouts.ConnectTimeout = 30000;
    Timeouts.LowSpeedLimit = 64;
    Timeouts.LowSpeedTime = 30;
    Wizard.SetLanguage(wlAuto);
    timer_.setInterval(10000);
    timer_.onTimer = [this] { TimerFired(); };
    DeleteLeftoverHelpers();

    OnHeadersReceived = [this](TupCustomHTTP&, const std::string&, const std::string&,
                               const std::string&, const std::string&, const std::string&,
                               std::int64_t length, TDateTime, TDateTime lastModified, TDateTime,
                               bool& Continue) {
        if (infoPhase_)
            return;
        fileTime_ = lastModified != 0 ? LastModifiedUtc() : 0;
        if (wizard_)
            wizard_->FileSizeLab.setCaption(
                FormatUpdaterMessage(6, static_cast<double>(length) / 1024.0));
        bool can = true;
        if (MiscFilesUpgrade == mfuOnlyIfSizeDifferent && files_.size() > 1)
            can = !SkipUnchanged(files_[static_cast<std::size_t>(index_)]);
        if (OnFileStart)
            OnFileStart(*this, files_[static_cast<std::size_t>(index_)], length, fileTime_, can);
        Continue = can;
        if (!can)
            transferOpen_ = false;
    };
    OnTransferProgress = [this](TupCustomHTTP&, const std::string&, TupBodyStream*, float rate,
                                std::uint8_t percent, std::int64_t left, std::int64_t elapsed,
                                std::int64_t bytes, std::int64_t length) {
        if (infoPhase_ || files_.empty())
            return;
        const int n = static_cast<int>(files_.size());
        const int total = static_cast<int>(std::lround(index_ * 100.0 / n)) + percent / n;
        if (OnProgress)
            OnProgress(*this, files_[static_cast<std::size_t>(index_)], length, bytes, elapsed,
                       left, percent, total, rate);
        if (!wizard_)
            return;
        wizard_->ProgressCurrentFile.setPosition(percent);
        wizard_->ProgressAllFiles.setPosition(total);
        wizard_->TransferRateLab.setCaption(FormatUpdaterMessage(7, static_cast<double>(rate)));
        const int t = static_cast<int>(left < 0 ? 0 : left);
        wizard_->EstimatedTimeLeftLab.setCaption(
            FormatUpdaterMessage(8, t / 3600, (t / 60) % 60, t % 60));
    };
    OnBodyReceived = [this](TupCustomHTTP&, const std::string&, TupBodyStream* body, std::int64_t) {
        if (!infoPhase_) {
            FileComplete();
            return;
        }
        std::string text;
        if (body) {
            body->SetPosition(0);
            char buf[4096];
            for (std::int64_t got; (got = body->Read(buf, sizeof buf)) > 0;)
                text.append(buf, static_cast<std::size_t>(got));
        }
        InfoReceived(text);
    };
    OnBodySkipped = [this](TupCustomHTTP&) { FetchNextFile(false); };
    OnErrorStatus = [this](TupCustomHTTP&, int status, TupBodyStream*) {
        if (!infoPhase_) {
            transferOpen_ = false; // the client deletes the file holding the error page
            LostFile(status);
            return;
        }
        if (OnNoInfoFile)
            OnNoInfoFile(*this);
        Message(mNoInfoFile, UpdaterMessage(25));
    };
    OnNoResponse = [this](TupCustomHTTP&) {
        const std::string host = hostOf(RequestURL);
        if (OnHostUnreachable)
            OnHostUnreachable(*this, RequestURL, host);
        if (autoRun_) {
            // The timed check tries again in ten seconds.
            timerFired_ = false;
            ArmTimer();
        } else {
            Message(mHostUnreachable, FormatUpdaterMessage(26, "'http://" + host + "'"));
        }
        HaltTransfers();
    };
    OnBodyShort = [this](TupCustomHTTP&, const std::string&, TupBodyStream*, std::int64_t,
                         std::int64_t) {
        transferOpen_ = false; // the client deletes the incomplete file
        if (!infoPhase_ && BodyOverLimit()) {
            LostFile(0); // longer than its signed size: not the file the list describes
            return;
        }
        if (OnConnLost)
            OnConnLost(*this);
        Message(mConnLost, UpdaterMessage(30));
        HaltTransfers();
    };
    OnCredentialsRequired = [this](TupCustomHTTP&, const std::string& realm, bool& tryAgain) {
        tryAgain = AskCredentials(realm);
    };
}

TupSelfUpdater::~TupSelfUpdater() {
    // A program closed during a download leaves no partial copy for a later update to find.
    if (transferOpen_) {
        OnTransferAborted = nullptr;
        AbortTransfer();
        DeletePartialCopy();
    }
}

void TupSelfUpdater::SetAutoCheck(bool on) {
    autoCheck_ = on;
    if (on && !timerFired_)
        ArmTimer();
    else if (!on)
        timer_.setEnabled(false);
}

void TupSelfUpdater::ArmTimer() {
    timer_.setInterval(10000);
    timer_.setEnabled(true);
}

void TupSelfUpdater::TimerFired() {
    if (!InternetConnected())
        return; // the timer goes on firing every ten seconds
    timerFired_ = true;
    timer_.setEnabled(false);
    StartUpdateCheck();
    autoRun_ = true;
}

bool TupSelfUpdater::InternetConnected() {
    auto value = platform::registry().readValue(platform::RegistryRoot::LocalMachine,
                                                "System\\CurrentControlSet\\Services\\RemoteAccess",
                                                "Remote Connection");
    if (value && value->data.size() == 4)
        return value->dword() == 1;
    const std::vector<std::string> addresses = platform::sys().hostAddresses();
    return !addresses.empty() && addresses.back() != "127.0.0.1";
}

void TupSelfUpdater::Message(int member, const std::string& text) {
    if (!(ShowMessages & static_cast<unsigned>(member)))
        return;
    toolkit::Toolkit::current().messageBox(text, UpdaterMessage(0),
                                           toolkit::MB_ICONERROR | toolkit::MB_OK);
}

void TupSelfUpdater::StartUpdateCheck() {
    aborted_ = false;
    autoRun_ = false;
    if (IsBusy()) {
        // The download window has a cancel of its own; a check that still waits for its
        // information file gives way to the new one.
        if (!infoPhase_)
            return;
        AbortTransfer();
    }
    ReleaseClosedWizard();
    infoPhase_ = true;
    UseCache = false;
    RequestURL = InfoFileURL;
    DestinationFile.clear();
    MaxBodySize = -1; // the memory body has a limit of its own
    CredentialsFor = CredentialsOrigin(InfoFileURL);
    BeginGet();
}

void TupSelfUpdater::InfoReceived(const std::string& text) {
    files_.clear();
    // An information file that is not signed with our key is no information file: its
    // addresses would lead to programs nobody vouches for. Nor is one past its signed
    // expiry: an old file replayed would hold the program at an old version.
    if (!InfoFileIsSigned(text, PublicKey) || !InfoFileIsCurrent(text, platform::clock().now())) {
        if (OnNoInfoFile)
            OnNoInfoFile(*this);
        Message(mNoInfoFile, UpdaterMessage(25));
        return;
    }
    infoText_ = text;
    signed_ = ReadSignedEntries(text);
    files_ = InfoFileList(text);
    double today = std::floor(Now());
    if (!IsNewerVersion(text, VersionControl, VersionNumber, VersionDate, today) ||
        files_.empty()) {
        if (OnNoUpdateAvailable)
            OnNoUpdateAvailable(*this);
        if (!autoRun_)
            Message(mNoUpdateAvailable, UpdaterMessage(24));
        return;
    }
    // An installed copy's files are the package manager's: it brings the new version, and
    // nothing here replaces what it owns.
    if (platform::sys().installedCopy()) {
        if (ShowMessages & mAskUpgrade)
            toolkit::Toolkit::current().messageBox(PackageManagedMessage(), UpdaterMessage(0),
                                                   toolkit::MB_ICONINFORMATION | toolkit::MB_OK);
        if (OnLaterUpgrade)
            OnLaterUpgrade(*this);
        return;
    }
    // A release message written on the target systems is GBK; this program's text is UTF-8.
    std::string message = InfoBlock(text, "message");
    if (platform::services().text)
        message = platform::text().ansiToUtf8(message);
    method_ = InfoUpgradeMethod(text);
    bool can = true;
    if (OnBeginUpgrade)
        OnBeginUpgrade(*this, message, method_, files_, can);
    if (can && (ShowMessages & mAskUpgrade)) {
        TupSelfUpdaterUpgradeMessageForm question(toolkit::Toolkit::current().applicationTitle(),
                                                  message);
        can = question.showModal() == toolkit::mrYes;
    }
    if (!can) {
        if (OnLaterUpgrade)
            OnLaterUpgrade(*this);
        return;
    }
    if (method_ == umRedirectToURL) {
        OpenInBrowser(files_.front());
        return;
    }
    FetchNextFile(true);
}

void TupSelfUpdater::OpenInBrowser(std::string address) {
    if (address.find("://") == std::string::npos)
        address = "http://" + address;
    using platform::RegistryRoot;
    auto& reg = platform::registry();
    std::string command;
    if (auto cls = reg.readValue(RegistryRoot::ClassesRoot, ".html", ""); cls && cls->isString()) {
        auto commandOf = [&](const std::string& verb) -> std::string {
            auto v = reg.readValue(RegistryRoot::ClassesRoot,
                                   cls->data + "\\shell\\" + verb + "\\command", "");
            return v && v->isString() ? v->data : std::string();
        };
        if (reg.openKey(RegistryRoot::ClassesRoot, cls->data + "\\shell\\open\\command")) {
            command = commandOf("open");
        } else {
            const auto verbs = reg.subkeys(RegistryRoot::ClassesRoot, cls->data + "\\shell");
            for (const std::string& verb : verbs)
                if (containsFolded(verb, "open") && !(command = commandOf(verb)).empty())
                    break;
            for (std::size_t i = 0; command.empty() && i < verbs.size(); ++i)
                command = commandOf(verbs[i]);
        }
    }
    const std::string program = CommandProgram(command);
    if (!program.empty())
        platform::shell().execute({"open", program, address, 1});
    else
        platform::shell().execute({"open", address, "", 1});
}

void TupSelfUpdater::FetchNextFile(bool start) {
    const int n = static_cast<int>(files_.size());
    if (start) {
        infoPhase_ = false;
        UseCache = true;
        index_ = 0;
        verified_.clear();
        // A copy left by a cancelled update would be installed with this one's.
        DeleteLeftoverCopies();
        if (Wizard.Enabled)
            OpenWizard();
    } else {
        ++index_;
    }
    if (index_ < n) {
        const std::string& address = files_[static_cast<std::size_t>(index_)];
        if (wizard_) {
            wizard_->FileURL.setText(address);
            wizard_->AllDownloading.setCaption(FormatUpdaterMessage(9, index_ + 1, n));
        }
        destination_ = programFolder() + AddressFileName(address) + ".uTMP";
        fileTime_ = 0;
        // Only a file the signed information file describes is fetched, and never more of
        // it than its signed size.
        const auto size = signed_.sizes.find(address);
        if (size == signed_.sizes.end() || !signed_.digests.count(address)) {
            transferOpen_ = false;
            LostFile(0);
            return;
        }
        MaxBodySize = size->second;
        RequestURL = address;
        DestinationFile = destination_;
        transferOpen_ = true;
        BeginGet();
        return;
    }
    transferOpen_ = false;
    if (wizard_ && !wizard_->Closed()) {
        wizard_->ShowFinalState(toolkit::Toolkit::current().applicationTitle());
        WaitForWizardClosed();
        if (aborted_)
            return;
    }
    if (OnEndUpgrade)
        OnEndUpgrade(*this);
    LaunchReplacementHelper("+" + RestartParams() + std::to_string(static_cast<int>(method_)));
}

void TupSelfUpdater::FileComplete() {
    transferOpen_ = false;
    const std::string& address = files_[static_cast<std::size_t>(index_)];
    std::string digest;
    std::int64_t size = -1;
    const bool read = digestOfFile(destination_, digest, size);
    // A file that is not the one the signed information file describes never reaches the
    // replacement program.
    const auto signedDigest = signed_.digests.find(address);
    const auto signedSize = signed_.sizes.find(address);
    if (!read || signedDigest == signed_.digests.end() || signedSize == signed_.sizes.end() ||
        digest != signedDigest->second || size != signedSize->second) {
        platform::files().deleteFile(destination_);
        LostFile(0);
        return;
    }
    verified_.push_back({address, AddressFileName(address) + ".uTMP", digest});
    if (fileTime_ != 0) {
        const platform::FileTime t = FileTimeOfDateTime(fileTime_);
        platform::files().setFileTimes(destination_, t, t);
    }
    if (OnFileDone)
        OnFileDone(*this, destination_);
    FetchNextFile(false);
}

bool TupSelfUpdater::SkipUnchanged(const std::string& address) {
    // The running program is always fetched; any other file is left alone when the copy in
    // place is already the one the signed file describes, whatever the server announces.
    const std::string target = destination_.substr(0, destination_.size() - 5);
    if (SameText(AddressFileName(target), AddressFileName(platform::sys().executablePath())))
        return false;
    const auto signedDigest = signed_.digests.find(address);
    const auto signedSize = signed_.sizes.find(address);
    platform::DirEntry e;
    if (signedDigest == signed_.digests.end() || signedSize == signed_.sizes.end() ||
        !platform::files().findEntry(target, e) || e.isDirectory() || e.isReparsePoint() ||
        static_cast<std::int64_t>(e.size) != signedSize->second)
        return false;
    std::string digest;
    std::int64_t size = -1;
    return digestOfFile(target, digest, size) && size == signedSize->second &&
           digest == signedDigest->second;
}

void TupSelfUpdater::LostFile(int code) {
    const std::string& address = files_[static_cast<std::size_t>(index_)];
    bool carryOn = false;
    if (OnLostFile)
        OnLostFile(*this, address, code, carryOn);
    if (!carryOn && (ShowMessages & mLostFile))
        carryOn = toolkit::Toolkit::current().messageBox(
                      FormatUpdaterMessage(28, AddressFileName(address)),
                      UpdaterMessage(21) + " #" + std::to_string(code),
                      toolkit::MB_ICONWARNING | toolkit::MB_YESNO) == toolkit::IDYES;
    if (carryOn)
        FetchNextFile(false);
    else
        CancelUpgrade();
}

bool TupSelfUpdater::AskCredentials(const std::string& realm) {
    bool tryAgain = false;
    if (OnPasswordRequest)
        OnPasswordRequest(*this, realm, tryAgain);
    if (!tryAgain && (ShowMessages & mPasswordRequest)) {
        TupSelfUpdaterPasswordForm dialog(AddressFileName(RequestURL), HTTPUsername);
        if (dialog.showModal() == toolkit::mrOk) {
            HTTPUsername = dialog.username;
            HTTPPassword = dialog.password;
            CredentialsFor = CredentialsOrigin(RequestURL); // typed for this host alone
            tryAgain = true;
        } else {
            CancelUpgrade();
        }
    }
    return tryAgain;
}

void TupSelfUpdater::CancelUpgrade() {
    aborted_ = true;
    HaltTransfers();
    if (OnAborted)
        OnAborted(*this);
}

void TupSelfUpdater::HaltTransfers() {
    const bool writing = transferOpen_;
    AbortTransfer();
    if (writing)
        DeletePartialCopy();
    transferOpen_ = false;
    if (wizard_ && !wizard_->Closed())
        wizard_->Dismiss();
}

void TupSelfUpdater::DeletePartialCopy() {
    if (!destination_.empty() && platform::files().exists(destination_))
        platform::files().deleteFile(destination_);
}

void TupSelfUpdater::DeleteLeftoverCopies() {
    const std::string folder = programFolder();
    std::vector<std::string> names;
    platform::files().listFolder(folder, platform::ListDetail::Names,
                                 [&](const platform::DirEntry& e) {
                                     const std::string& n = e.name;
                                     if (!e.isDirectory() && !e.isReparsePoint() && n.size() >= 5 &&
                                         n.compare(n.size() - 5, 5, ".uTMP") == 0)
                                         names.push_back(n);
                                     return true;
                                 });
    for (const std::string& n : names)
        platform::files().deleteFile(folder + n);
}

void TupSelfUpdater::OpenWizard() {
    ReleaseClosedWizard();
    if (!wizard_)
        wizard_ = std::make_unique<TupSelfUpdaterWizardForm>();
    if (!Wizard.Pic118x218.empty())
        wizard_->Image1.setImage(Wizard.Pic118x218);
    wizard_->stayOnTop = Wizard.StayOnTop;
    wizard_->OnCancelled = [this] { CancelUpgrade(); };
    wizard_->show();
}

void TupSelfUpdater::WaitForWizardClosed() {
    auto& tk = toolkit::Toolkit::current();
    while (wizard_ && !wizard_->Closed()) {
        tk.processMessages();
        if (wizard_ && !wizard_->Closed())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void TupSelfUpdater::ReleaseClosedWizard() {
    if (wizard_ && wizard_->Closed() && !wizard_->InHandler())
        wizard_.reset();
}

std::vector<std::string> TupSelfUpdater::ReplacementArguments(const std::string& argument) const {
    const std::string exe = platform::toNative(platform::sys().executablePath());
    const std::string programName = AddressFileName(exe);
    std::vector<std::string> args;
    if (const long pid = platform::sys().processId(); pid > 0)
        args.insert(args.end(), {"--pid", std::to_string(pid)});
    // Which listed file takes the program's place is decided by the signed list, never by
    // what happened to arrive: a file named as the program when the list has one, else the
    // list's first "*exe" (the setup program with method 1). Withheld, it is replaced by
    // nothing.
    std::string chosen;
    for (const std::string& address : files_)
        if (AddressFileName(address) == programName) {
            chosen = address;
            break;
        }
    const bool listsProgram = !chosen.empty();
    if (!listsProgram)
        for (const std::string& address : files_) {
            const std::string name = AddressFileName(address);
            if (name.size() >= 3 && name.compare(name.size() - 3, 3, "exe") == 0) {
                chosen = address;
                break;
            }
        }
    for (const VerifiedCopy& v : verified_) {
        const std::string target = AddressFileName(v.address);
        if (!listsProgram && v.address == chosen && method_ == umUseExternalSetup)
            args.insert(args.end(), {"--setup", ToHex(v.digest), v.copy, target});
        else if (!listsProgram && v.address == chosen)
            args.insert(args.end(), {"--copy", ToHex(v.digest), v.copy, programName});
        else
            args.insert(args.end(), {"--copy", ToHex(v.digest), v.copy, target});
    }
    args.push_back(exe);
    args.push_back(argument);
    return args;
}

void TupSelfUpdater::LaunchReplacementHelper(const std::string& argument) {
    auto& files = platform::files();
    std::string reason;
    bool started = false;
    // A fresh folder of the user's own: nobody else can have put a file under the name, and
    // a folder where programs may not run (a temporary folder mounted so) is passed over.
    for (const std::string& parent : HelperParents()) {
        if (parent.empty())
            continue;
        auto made = files.createPrivateFolder(parent, kHelperFolderPrefix);
        if (!made) {
            reason = made.reason();
            continue;
        }
        const std::string folder = made.value();
        const std::string helper = folder + kHelperName;
        platform::Outcome ready;
        {
            // Closed before it runs: a file open for writing cannot be started.
            auto f = files.createFile(helper, platform::FA_TEMPORARY);
            ready = f ? f.value()->write(EmbeddedReplacer(), EmbeddedReplacerSize()) : f.outcome();
        }
        if (ready)
            ready = files.setRunnable(helper);
        if (ready) {
            const platform::ProgramStart run =
                platform::shell().runProgram({helper, ReplacementArguments(argument)});
            if (run.started) {
                started = true;
                break;
            }
            reason = run.error;
        } else {
            reason = ready.reason();
        }
        files.deleteFile(helper);
        files.removeDirectory(folder);
    }
    if (!started) {
        // Closing now would end the program with nothing replaced and nothing said.
        toolkit::Toolkit::current().messageBox(HelperNotStartedMessage(reason), UpdaterMessage(0),
                                               toolkit::MB_ICONERROR | toolkit::MB_OK);
        return;
    }
    if (OnDoOwnCloseAppMethod) {
        OnDoOwnCloseAppMethod(*this);
    } else if (toolkit::Form* main = toolkit::Toolkit::current().mainForm()) {
        main->close();
    }
}

void TupSelfUpdater::Loaded(const std::vector<std::string>& arguments) {
    if (arguments.empty())
        return;
    // The replacement program passes the restart text with the upgrade method's digit.
    const std::string& first = arguments.front();
    const std::string& params = RestartParams();
    const bool restarted =
        first == params || (first.size() == params.size() + 1 && first.rfind(params, 0) == 0 &&
                            std::isdigit(static_cast<unsigned char>(first.back())));
    restarted_ = restarted_ || restarted;
    if (restarted && OnAfterRestart)
        OnAfterRestart(*this);
}
