/*
 * Builds the dialog that asks for a file-type extension and its memo. Enter in the extension field
 * moves the focus to the memo, while Enter in the memo or a click on OK ends the dialog with mrOk.
 * Cancel ends it with mrCancel. AskFilter shows the dialog modally and returns both texts together
 * with whether it was accepted.
 */
#include "options/filter_editor.h"

#include <memory>

namespace {
bool isEnter(int key) {
    // Either key code counts as Enter.
    return key == toolkit::VK_RETURN || key == 10;
}
} // namespace

TfrmAddFilter::TfrmAddFilter()
    : Form("TfrmAddFilter"), Label2(this, "Label2"), eFilterName(this, "eFilterName"),
      Label1(this, "Label1"), eFilterMemo(this, "eFilterMemo"), RzBitBtn1(this, "RzBitBtn1"),
      Btn_Close(this, "Btn_Close"), Bevel2(this, "Bevel2", toolkit::ControlKind::Separator) {
    setCaption("增加文件类型");
    borderStyle = toolkit::BorderStyle::Dialog;
    position = toolkit::FormPosition::ScreenCenter;
    setClientSize(360, 190);

    Label2.setCaption("需要清理的文件类型的扩展名:");
    Label2.setBounds(16, 12, 328, 20);
    // Both fields upper-case what is typed.
    eFilterName.upperCase = true;
    eFilterName.setBounds(16, 34, 328, 24);
    eFilterName.setAnchors(toolkit::AnchorsLeftRightTop);
    Label1.setCaption("文件类型备注:");
    Label1.setBounds(16, 66, 328, 20);
    eFilterMemo.upperCase = true;
    eFilterMemo.setBounds(16, 88, 328, 24);
    eFilterMemo.setAnchors(toolkit::AnchorsLeftRightTop);
    Bevel2.setBounds(16, 124, 328, 2);
    Bevel2.setAnchors(toolkit::AnchorsLeftRightBottom);
    RzBitBtn1.setCaption("&确  定");
    RzBitBtn1.setBounds(136, 140, 100, 32);
    RzBitBtn1.setAnchors(toolkit::AnchorsBottomRight);
    Btn_Close.setCaption("&取  消");
    Btn_Close.isCancel = true;
    Btn_Close.setBounds(244, 140, 100, 32);
    Btn_Close.setAnchors(toolkit::AnchorsBottomRight);

    onShow = [this] { FormShow(); };
    eFilterName.onKeyDown = [this](int& key) { eFilterNameKeyDown(key); };
    eFilterMemo.onKeyDown = [this](int& key) { eFilterMemoKeyDown(key); };
    RzBitBtn1.onClick = [this] { RzBitBtn1Click(); };
    Btn_Close.onClick = [this] { Btn_CloseClick(); };
}

void TfrmAddFilter::FormShow() {
    setActiveControl(&eFilterName);
}

void TfrmAddFilter::eFilterNameKeyDown(int& key) {
    if (!isEnter(key))
        return;
    // Enter here only moves on: the pattern alone is not an answer yet.
    key = 0;
    setActiveControl(&eFilterMemo);
}

void TfrmAddFilter::eFilterMemoKeyDown(int& key) {
    if (!isEnter(key))
        return;
    key = 0;
    // The result is set before close, so showModal returns mrOk.
    setModalResult(toolkit::mrOk);
    close();
}

void TfrmAddFilter::RzBitBtn1Click() {
    setModalResult(toolkit::mrOk);
    close();
}

void TfrmAddFilter::Btn_CloseClick() {
    setModalResult(toolkit::mrCancel);
    close();
}

TFilterAnswer AskFilter() {
    TFilterAnswer answer;
    // The dialog is owned here and destroyed when AskFilter returns, so its texts are copied out
    // first.
    auto dialog = std::make_unique<TfrmAddFilter>();
    int result = dialog->showModal();
    // The texts are read whatever the result. Callers must check Accepted before using them.
    answer.FilterName = dialog->eFilterName.text();
    answer.FilterMemo = dialog->eFilterMemo.text();
    answer.Accepted = result == toolkit::mrOk;
    return answer;
}
