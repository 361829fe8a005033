/*
 * Builds the three dialogs of the update process (the upgrade question, the download wizard and
 * the password request) and fills their texts from the message table through the
 * FormatUpdaterMessage overloads. The question and password dialogs size their text labels from
 * WrappedLines at 16 pixels per line, so their windows grow with the message. The wizard's closing
 * is governed by three flags: Finish and Dismiss set finishing_ so that FormCloseQuery lets the
 * window close without asking, any other close asks the user and calls OnCancelled on Yes, and
 * onClose records closed_. ShowFinalState switches the wizard from its progress page to its final
 * page.
 */
#include "update/updater_forms.h"

#include <cstdio>
#include <vector>

#include "toolkit/toolkit.h"
#include "update/updater_messages.h"

namespace {

// Formats one message; the table's placeholders are checked against the English texts.
template <class... Args> std::string formatMessage(const std::string& format, Args... args) {
    // With a null buffer and size 0, snprintf writes nothing and returns the length the text
    // needs; a negative result means formatting failed, and then the unformatted message is
    // returned.
    int n = std::snprintf(nullptr, 0, format.c_str(), args...);
    if (n < 0)
        return format;
    // One more byte for the terminating NUL that snprintf writes; the returned string takes only
    // the n characters before it.
    std::vector<char> buf(static_cast<std::size_t>(n) + 1);
    std::snprintf(buf.data(), buf.size(), format.c_str(), args...);
    return std::string(buf.data(), static_cast<std::size_t>(n));
}

} // namespace

// The strings go in as C-string pointers, which stay valid for the whole call because s1 and s2
// outlive it.
std::string FormatUpdaterMessage(int n, const std::string& s1, const std::string& s2) {
    return formatMessage(UpdaterMessage(n), s1.c_str(), s2.c_str());
}
std::string FormatUpdaterMessage(int n, double value) {
    return formatMessage(UpdaterMessage(n), value);
}
std::string FormatUpdaterMessage(int n, int a, int b, int c) {
    return formatMessage(UpdaterMessage(n), a, b, c);
}

// Estimates the lines a label shows when it wraps at `chars` characters: each piece between line
// ends adds 1 + length / chars, so `chars` must be above zero. For example, "abc\r\ndefgh" with
// chars 3 gives 2 for "abc" (3 / 3 = 1) and 2 for "defgh", 4 in all. Empty text counts as one
// line, and a trailing line end adds one more empty line, because the loop goes on while pos
// equals the size.
int WrappedLines(const std::string& text, int chars) {
    int lines = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        const std::size_t len = (end == std::string::npos ? text.size() : end) - pos;
        lines += 1 + static_cast<int>(len / static_cast<std::size_t>(chars));
        if (end == std::string::npos)
            break;
        // CR LF counts as one line end.
        pos = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

TupSelfUpdaterUpgradeMessageForm::TupSelfUpdaterUpgradeMessageForm(const std::string& title,
                                                                   const std::string& message)
    : toolkit::Form("TupSelfUpdaterUpgradeMessageForm"), Icon(this, "Icon"), Label1(this, "Label1"),
      BottomPanel(this, "BottomPanel"), YesBtn(this, "YesBtn"), LaterBtn(this, "LaterBtn") {
    setCaption(UpdaterMessage(0));
    stayOnTop = true;
    borderStyle = toolkit::BorderStyle::Dialog;
    position = toolkit::FormPosition::ScreenCenter;
    Icon.setImage("update.question");
    Icon.setBounds(12, 12, 32, 32);
    // A non-empty message is set off by a blank line before and after it; an empty one adds
    // nothing.
    const std::string framed = message.empty() ? std::string() : "\n" + message + "\n";
    Label1.setCaption(FormatUpdaterMessage(23, title, framed));
    Label1.setWordWrap(true);
    // The window fits the wrapped text and the button panel.
    const int textHeight = 16 * WrappedLines(Label1.caption(), 52);
    // At 52 characters per line, three lines give a textHeight of 48, so the panel starts at 72
    // and the client height is 116.
    Label1.setBounds(56, 12, 340, textHeight);
    BottomPanel.setBounds(0, textHeight + 24, 410, 44);
    BottomPanel.setAlign(toolkit::Align::Bottom);
    YesBtn.setParentName("BottomPanel");
    LaterBtn.setParentName("BottomPanel");
    YesBtn.setCaption(UpdaterMessage(14));
    YesBtn.setBounds(120, 8, 80, 26);
    YesBtn.isDefault = true;
    YesBtn.modalResult = toolkit::mrYes;
    LaterBtn.setCaption(UpdaterMessage(19));
    LaterBtn.setBounds(210, 8, 80, 26);
    // Escape acts as Later and ends the modal dialog with mrNo, while Enter gives mrYes.
    LaterBtn.isCancel = true;
    LaterBtn.modalResult = toolkit::mrNo;
    setClientSize(410, textHeight + 24 + 44);
}

TupSelfUpdaterWizardForm::TupSelfUpdaterWizardForm()
    : toolkit::Form("TupSelfUpdaterWizardForm"), Panel1(this, "Panel1"), Image1(this, "Image1"),
      AboutShadow(this, "AboutShadow"), AboutLabel(this, "AboutLabel"),
      WizardTitle(this, "WizardTitle"), Bevel1(this, "Bevel1", toolkit::ControlKind::Separator),
      LCurrentFile(this, "LCurrentFile"), LDownloadingFileFrom(this, "LDownloadingFileFrom"),
      FileURL(this, "FileURL"), FileSizeLab(this, "FileSizeLab"),
      TransferRateLab(this, "TransferRateLab"), EstimatedTimeLeftLab(this, "EstimatedTimeLeftLab"),
      ProgressCurrentFile(this, "ProgressCurrentFile"), LAllFiles(this, "LAllFiles"),
      AllDownloading(this, "AllDownloading"), ProgressAllFiles(this, "ProgressAllFiles"),
      AfterNote(this, "AfterNote"), FinishBtn(this, "FinishBtn"), CancelBtn(this, "CancelBtn") {
    setCaption(UpdaterMessage(0));
    borderStyle = toolkit::BorderStyle::Dialog;
    position = toolkit::FormPosition::ScreenCenter;
    setClientSize(520, 300);
    Panel1.setBounds(8, 8, 122, 222);
    Image1.setParentName("Panel1");
    Image1.setBounds(2, 2, 118, 218);
    Image1.setStretch(true);
    // The label is drawn twice, the shadow copy one pixel right of and below the other.
    const std::string product = " " + UpdaterString(kUpdaterProductLabel) + " ";
    AboutShadow.setCaption(product);
    AboutShadow.setBounds(9, 237, 120, 16);
    AboutLabel.setCaption(product);
    AboutLabel.setBounds(8, 236, 120, 16);
    WizardTitle.setCaption(UpdaterMessage(1));
    WizardTitle.setBounds(140, 8, 370, 20);
    WizardTitle.setFont(toolkit::Font{toolkit::Color::None, true, 10, false});
    Bevel1.setBounds(140, 32, 370, 2);

    LCurrentFile.setCaption(" " + UpdaterMessage(3) + " ");
    LCurrentFile.setBounds(140, 40, 370, 130);
    // Parented to the LCurrentFile group, so their bounds below are measured inside it.
    for (toolkit::Control* c : std::initializer_list<toolkit::Control*>{
             &LDownloadingFileFrom, &FileURL, &FileSizeLab, &TransferRateLab, &EstimatedTimeLeftLab,
             &ProgressCurrentFile})
        c->setParentName("LCurrentFile");
    LDownloadingFileFrom.setCaption(UpdaterMessage(5));
    LDownloadingFileFrom.setBounds(8, 18, 350, 16);
    FileURL.setBounds(8, 36, 350, 18);
    FileURL.setBorder(false);
    FileURL.setReadOnly(true);
    FileURL.onKeyDown = [](int& key) { key = 0; }; // every key press is discarded
    // Zero values show until the first progress report replaces them.
    FileSizeLab.setCaption(FormatUpdaterMessage(6, 0.0));
    FileSizeLab.setBounds(8, 58, 350, 16);
    TransferRateLab.setCaption(FormatUpdaterMessage(7, 0.0));
    TransferRateLab.setBounds(8, 76, 350, 16);
    EstimatedTimeLeftLab.setCaption(UpdaterMessage(22));
    EstimatedTimeLeftLab.setBounds(8, 94, 350, 16);
    ProgressCurrentFile.setRange(0, 100);
    ProgressCurrentFile.setBounds(8, 112, 350, 12);

    LAllFiles.setCaption(" " + UpdaterMessage(4) + " ");
    LAllFiles.setBounds(140, 176, 370, 60);
    AllDownloading.setParentName("LAllFiles");
    ProgressAllFiles.setParentName("LAllFiles");
    AllDownloading.setBounds(8, 18, 350, 16);
    ProgressAllFiles.setRange(0, 100);
    ProgressAllFiles.setBounds(8, 38, 350, 12);

    AfterNote.setBounds(140, 40, 370, 16);
    AfterNote.setWordWrap(true);
    FinishBtn.setCaption(UpdaterMessage(18));
    FinishBtn.setBounds(340, 262, 80, 26);
    FinishBtn.setAnchors(toolkit::AnchorsBottomRight);
    // Stays disabled until ShowFinalState enables it.
    FinishBtn.setEnabled(false);
    FinishBtn.onClick = [this] { FinishBtnClick(); };
    CancelBtn.setCaption(UpdaterMessage(17));
    CancelBtn.setBounds(430, 262, 80, 26);
    CancelBtn.setAnchors(toolkit::AnchorsBottomRight);
    // Both Enter and Escape press Cancel, and that close still goes through the confirmation in
    // FormCloseQuery.
    CancelBtn.isDefault = true;
    CancelBtn.isCancel = true;
    CancelBtn.onClick = [this] { CancelBtnClick(); };
    onCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
    // Dismiss reads closed_ to avoid closing the window a second time.
    onClose = [this](toolkit::CloseAction&) { closed_ = true; };
}

// Hides both progress groups and shows AfterNote where they were, sized at 56 characters per line.
// It also disables Cancel, relabels Finish and focuses it, so the only way left is a close that
// FormCloseQuery does not question.
void TupSelfUpdaterWizardForm::ShowFinalState(const std::string& title) {
    final_ = true;
    WizardTitle.setCaption(UpdaterMessage(2));
    AfterNote.setCaption(FormatUpdaterMessage(10, title));
    const toolkit::Rect r = AfterNote.bounds();
    AfterNote.setBounds(r.left, r.top, r.width, 16 * WrappedLines(AfterNote.caption(), 56));
    LCurrentFile.setVisible(false);
    LAllFiles.setVisible(false);
    CancelBtn.setEnabled(false);
    FinishBtn.setCaption(UpdaterMessage(16));
    FinishBtn.setEnabled(true);
    setActiveControl(&FinishBtn);
}

void TupSelfUpdaterWizardForm::FinishBtnClick() {
    // finishing_ holds only for the duration of close(), so a later close by another route still
    // asks the user.
    finishing_ = true;
    close();
    finishing_ = false;
}

void TupSelfUpdaterWizardForm::CancelBtnClick() {
    close();
}

void TupSelfUpdaterWizardForm::Dismiss() {
    // Returns while the confirmation question is open (closing_) or once the window has closed;
    // otherwise it closes like Finish, without asking.
    if (closing_ || closed_)
        return;
    finishing_ = true;
    close();
    finishing_ = false;
}

void TupSelfUpdaterWizardForm::FormCloseQuery(bool& canClose) {
    if (finishing_)
        return;
    // closing_ stays set through the question and through OnCancelled, so a Dismiss call made from
    // inside them returns without closing again.
    closing_ = true;
    auto& tk = toolkit::Toolkit::current();
    const int answer = tk.messageBox(UpdaterMessage(27), tk.applicationTitle(),
                                     toolkit::MB_ICONQUESTION | toolkit::MB_YESNO);
    // Only Yes lets the window close; OnCancelled runs only then, before the close finishes.
    canClose = answer == toolkit::IDYES;
    if (canClose && OnCancelled)
        OnCancelled();
    closing_ = false;
}

TupSelfUpdaterPasswordForm::TupSelfUpdaterPasswordForm(const std::string& fileName,
                                                       const std::string& user)
    : toolkit::Form("TupSelfUpdaterPasswordForm"), Image1(this, "Image1"), Label1(this, "Label1"),
      UsernameLab(this, "UsernameLab"), PasswordLab(this, "PasswordLab"),
      UsernameEdit(this, "UsernameEdit"), PasswordEdit(this, "PasswordEdit"),
      BottomPanel(this, "BottomPanel"), OKBtn(this, "OKBtn"), CancelBtn(this, "CancelBtn") {
    setCaption(UpdaterMessage(11));
    borderStyle = toolkit::BorderStyle::Dialog;
    position = toolkit::FormPosition::ScreenCenter;
    Image1.setImage("update.key");
    Image1.setBounds(12, 12, 32, 32);
    Label1.setCaption(FormatUpdaterMessage(29, fileName));
    Label1.setWordWrap(true);
    // Same sizing rule as the question dialog, at 50 characters per line and with a bottom panel
    // 110 pixels tall.
    const int textHeight = 16 * WrappedLines(Label1.caption(), 50);
    Label1.setBounds(56, 12, 330, textHeight);
    BottomPanel.setBounds(0, textHeight + 20, 400, 110);
    BottomPanel.setAlign(toolkit::Align::Bottom);
    for (toolkit::Control* c : std::initializer_list<toolkit::Control*>{
             &UsernameLab, &UsernameEdit, &PasswordLab, &PasswordEdit, &OKBtn, &CancelBtn})
        c->setParentName("BottomPanel");
    UsernameLab.setCaption(UpdaterMessage(12));
    UsernameLab.setBounds(56, 4, 100, 16);
    // Only the user name is filled in; the password field starts empty.
    UsernameEdit.setText(user);
    UsernameEdit.setBounds(160, 2, 200, 20);
    PasswordLab.setCaption(UpdaterMessage(13));
    PasswordLab.setBounds(56, 32, 100, 16);
    PasswordEdit.setPasswordChar('*');
    PasswordEdit.setBounds(160, 30, 200, 20);
    OKBtn.setCaption(UpdaterMessage(16));
    OKBtn.setBounds(200, 70, 80, 26);
    OKBtn.isDefault = true;
    OKBtn.modalResult = toolkit::mrOk;
    OKBtn.onClick = [this] { OKBtnClick(); };
    CancelBtn.setCaption(UpdaterMessage(17));
    CancelBtn.setBounds(290, 70, 80, 26);
    CancelBtn.isCancel = true;
    CancelBtn.modalResult = toolkit::mrCancel;
    setClientSize(400, textHeight + 20 + 110);
}

// Copies both fields into the public members when OK is pressed; OK's mrOk then ends the dialog,
// while Cancel leaves username and password as they were.
void TupSelfUpdaterPasswordForm::OKBtnClick() {
    username = UsernameEdit.text();
    password = PasswordEdit.text();
}
