/*
 * The licence agreement page. When the dialog opens, the agreement text is put together by loading
 * each string id of kAgreement in table order and appending that entry's separator, then set into
 * the text control in one call. Agree goes through the base page's next handler, Cancel ends the
 * dialog with kEndQuit, and the close box uses the base page's plain close handler; any message
 * not mapped here falls to the base page's map. Key messages pass through the arrow-key handling
 * of CUICommon.
 */
#include "EULADlog.h"

#include "resource.h"

#include <string>

namespace {
// The agreement's strings in order, each with the separator that follows it.
constexpr wchar_t kParagraph[] = L"\r\n\r\n";
constexpr wchar_t kLine[] = L"\r\n";
constexpr wchar_t kNothing[] = L"";
// One piece of the agreement: a string resource id and the separator appended after that string.
struct AgreementPart {
    UINT stringId;
    const wchar_t* separator;
};
// The order of this table, not the size of the ids, sets the order of the text; the last entry
// appends nothing, so the text ends without a trailing line break.
constexpr AgreementPart kAgreement[] = {
    {6310, kParagraph}, {6311, kParagraph}, {6312, kLine},      {6313, kParagraph}, {6314, kLine},
    {6315, kParagraph}, {6317, kParagraph}, {6318, kLine},      {6319, kLine},      {6320, kLine},
    {6321, kParagraph}, {6322, kLine},      {6323, kParagraph}, {6324, kLine},      {6325, kLine},
    {6326, kLine},      {6327, kParagraph}, {6328, kLine},      {6329, kParagraph}, {6330, kLine},
    {6331, kParagraph}, {6332, kLine},      {6333, kParagraph}, {6334, kLine},      {6335, kParagraph},
    {6336, kLine},      {6337, kParagraph}, {6338, kLine},      {6339, kLine},      {6340, kParagraph},
    {6341, kLine},      {6342, kParagraph}, {6343, kLine},      {6344, kParagraph}, {6345, kLine},
    {6346, kParagraph}, {6347, kLine},      {6348, kNothing},
};
}  // namespace

CEULADlog::CEULADlog(HWND parent) : CKDInstallerDlgEx(IDD_EULA, parent, IDC_EULA_HEADER) {}

CEULADlog::~CEULADlog() = default;

const MessageMap* CEULADlog::GetMessageMap() const
{
    // A function-local static, built once on first use; it names the base page's map as its
    // parent, so unmapped messages are still handled there.
    static const MessageMap map{CKDInstallerDlgEx::GetMessageMap(),
                                {
                                    MapMessage(WM_CLOSE, &CEULADlog::OnClosePlain),
                                    MapCommand(IDC_AGREE, BN_CLICKED, &CEULADlog::OnBnClickedNext),
                                    MapCommand(IDC_WIZARD_CANCEL, BN_CLICKED, &CEULADlog::OnBnClickedDecline),
                                }};
    return &map;
}

BOOL CEULADlog::OnInitDialog()
{
    InitPage(true);
    SetItemTextFromString(IDS_AGREE, IDC_AGREE, 0);
    SetItemTextFromString(IDS_CANCEL, IDC_WIZARD_CANCEL, 0);
    SetItemTextFromString(IDS_LICENSE_AGREEMENT, IDC_EULA_HEADER, 18);

    std::wstring text;
    // The whole text is joined first, so the control is set only once.
    for (const AgreementPart& part : kAgreement)
        text += LoadStringResource(part.stringId) + part.separator;
    SetDlgItemText(IDC_EULA_TEXT, text);
    return TRUE;
}

BOOL CEULADlog::PreTranslateMessage(MSG* msg)
{
    return PreTranslateArrowKeys(msg);
}

void CEULADlog::OnBnClickedDecline()
{
    EndDialog(kEndQuit);
}
