/*
 * Drives CDialog through a real modal loop, with common controls bound to wrapper objects.
 * ControlsDialog fills its controls in OnInitDialog, routes commands, notifications, a timer and a
 * posted private message through a chained static message map, and counts each handler call in
 * public fields. Each test queues scripts on a DialogDriver and then calls DoModal. The scripts
 * type, click, press keys or pump messages while the dialog runs, and read the counters between
 * actions. Other tests cover keyboard routing through PreTranslateMessage, nested modal dialogs
 * picking up the next queued script, message boxes caught by MessageBoxRecorder, and the resource
 * module that templates and strings are loaded from.
 */
#include <gtest/gtest.h>

#include "DialogDriver.h"
#include "MessageBoxRecorder.h"
#include "TestDialogIds.h"
#include "classlib/Controls.h"
#include "classlib/Dialog.h"
#include "classlib/WinApp.h"

namespace {
// Private message posted by OnApply with wParam 5; its arrival shows that posted messages pass
// through the dialog's own loop.
const UINT kApplied = WM_APP + 1;
// Timer id checked in OnTimer, so any other timer messages are ignored.
const UINT_PTR kTimerId = 7;

// An edit that keeps Enter for itself, as a control with its own keyboard handling does.
class EnterKeepingEdit : public CEdit {
public:
    int entersKept = 0;
    // Returning TRUE consumes the message, so neither the dialog manager nor the default button
    // sees the Enter key; every other message goes to the base.
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
            ++entersKept;
            return TRUE;
        }
        return CEdit::PreTranslateMessage(msg);
    }
};

class ControlsDialog : public CDialog {
public:
    // keepEnter selects the SubclassDlgItem path for the name edit, which the PreTranslateMessage
    // test relies on.
    explicit ControlsDialog(bool keepEnter = false) : CDialog(IDD_CONTROLS), m_keepEnter(keepEnter) {}

    int nameChanges = 0;
    int applyClicks = 0;
    WPARAM appliedPosted = 0;
    int ticks = 0;
    std::vector<int> kindSelections;
    std::vector<int> listSelections;
    std::vector<int> tableSelections;
    INT_PTR nestedResult = 0;
    std::wstring savedName;
    // Public so the tests can read entersKept.
    EnterKeepingEdit m_name;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // With keepEnter, the edit is attached through SubclassDlgItem instead of BindControl.
        if (m_keepEnter)
            m_name.SubclassDlgItem(IDC_NAME, m_hWnd);
        else
            BindControl(IDC_NAME, m_name);
        BindControl(IDC_KIND, m_kind);
        BindControl(IDC_LIST, m_list);
        BindControl(IDC_TABLE, m_table);
        BindControl(IDC_SPIN, m_spin);
        BindControl(IDC_PROGRESS, m_progress);
        BindControl(IDC_ADDRESS, m_address);
        // Eight characters: typing "Paper 1" and then "2345" keeps only the "2", which gives
        // "Paper 12".
        m_name.SetLimitText(8);
        for (const wchar_t* kind : {L"Roll", L"Label", L"Tag"})
            m_kind.AddString(kind);
        // Selecting item 1 ("Label") from code sends no CBN_SELCHANGE, which is why kindSelections
        // holds only the user's choice.
        m_kind.SetCurSel(1);
        for (const wchar_t* item : {L"alpha", L"beta", L"gamma"})
            m_list.AddString(item);
        m_table.InsertColumn(0, L"Paper", 100);
        m_table.InsertColumn(1, L"Width", 60);
        m_table.InsertItem(0, L"Small");
        m_table.SetItemText(0, 1, L"25.0");
        m_table.InsertItem(1, L"Large");
        m_table.SetItemText(1, 1, L"100.0");
        m_spin.SetRange(0, 10);
        // The spin's buddy is the IDC_COUNT edit, which therefore shows "3"; one Up arrow makes it
        // "4".
        m_spin.SetPos(3);
        m_progress.SetRange(0, 100);
        m_progress.SetPos(40);
        m_address.SetAddress(192, 168, 0, 1);
        // A 10 ms timer that OnTimer kills on its third tick.
        SetTimer(kTimerId, 10);
        return TRUE;
    }

    const MessageMap* GetMessageMap() const override
    {
        // Static and chained to CDialog's map, so IDOK and IDCANCEL keep their base handling.
        static const MessageMap map{CDialog::GetMessageMap(),
                                    {
                                        MapCommand(IDC_APPLY, BN_CLICKED, &ControlsDialog::OnApply),
                                        MapCommand(IDC_NAME, EN_CHANGE, &ControlsDialog::OnNameChange),
                                        MapCommand(IDC_KIND, CBN_SELCHANGE, &ControlsDialog::OnKindChange),
                                        MapCommand(IDC_LIST, LBN_SELCHANGE, &ControlsDialog::OnListChange),
                                        MapCommand(IDC_NESTED, BN_CLICKED, &ControlsDialog::OnNested),
                                        MapNotify(IDC_TABLE, LVN_ITEMCHANGED, &ControlsDialog::OnTableChange),
                                        MapMessage(WM_TIMER, &ControlsDialog::OnTimer),
                                        MapMessage(kApplied, &ControlsDialog::OnApplied),
                                    }};
        return &map;
    }

    void OnOK() override
    {
        // The name is read before CDialog::OnOK ends the dialog, so savedName still holds the text
        // after DoModal returns.
        savedName = m_name.GetWindowText();
        CDialog::OnOK();
    }

private:
    void OnApply()
    {
        ++applyClicks;
        // An empty name shows a message box and returns before the status text is set or kApplied
        // is posted, so appliedPosted stays 0.
        if (m_name.GetWindowText().empty()) {
            AfxMessageBox(L"Enter a name.", MB_ICONERROR);
            return;
        }
        SetDlgItemText(IDC_STATUS, L"Applied " + m_name.GetWindowText());
        // Posted rather than sent. The test expects appliedPosted to be 5 once Click returns,
        // which means the driver's click pumped the queue.
        PostMessage(kApplied, 5);
    }
    void OnNameChange() { ++nameChanges; }
    void OnKindChange() { kindSelections.push_back(m_kind.GetCurSel()); }
    void OnListChange() { listSelections.push_back(m_list.GetCurSel()); }
    void OnNested()
    {
        // The inner DoModal runs a nested modal loop inside this handler. The driver gives it the
        // next queued script, and nestedResult is set only after that script closes it.
        CDialog inner(IDD_SMALL);
        nestedResult = inner.DoModal();
    }
    void OnTableChange(NMHDR* header, LRESULT* result)
    {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
        // LVN_ITEMCHANGED also arrives for other state and text changes, so only changes that add
        // LVIS_SELECTED are recorded, each with its row.
        if ((change->uChanged & LVIF_STATE) && (change->uNewState & LVIS_SELECTED))
            tableSelections.push_back(change->iItem);
        *result = 0;
    }
    LRESULT OnTimer(WPARAM id, LPARAM)
    {
        // The pre-increment counts only this timer's ticks; killing it on the third stops further
        // ones, so ticks stays at 3.
        if (id == kTimerId && ++ticks == 3)
            KillTimer(kTimerId);
        return 0;
    }
    LRESULT OnApplied(WPARAM value, LPARAM)
    {
        appliedPosted = value;
        return 0;
    }

    bool m_keepEnter;
    CComboBox m_kind;
    CListBox m_list;
    CListCtrl m_table;
    CSpinButtonCtrl m_spin;
    CProgressCtrl m_progress;
    CIPAddressCtrl m_address;
};
}  // namespace

TEST(Dialog, InitialisedControlsReadBack)
{
    DialogDriver driver;
    ControlsDialog dialog;
    driver.Then([](DialogDriver& d) {
        EXPECT_EQ(d.Caption(), L"Controls");
        EXPECT_EQ(d.ComboItems(IDC_KIND), (std::vector<std::wstring>{L"Roll", L"Label", L"Tag"}));
        EXPECT_EQ(d.ComboSelection(IDC_KIND), 1);
        EXPECT_EQ(d.ListItems(IDC_LIST), (std::vector<std::wstring>{L"alpha", L"beta", L"gamma"}));
        // No list item is selected until the user picks one.
        EXPECT_EQ(d.ListSelection(IDC_LIST), LB_ERR);
        CListCtrl table;
        table.Attach(d.Item(IDC_TABLE));
        EXPECT_EQ(table.GetItemCount(), 2);
        EXPECT_EQ(table.GetItemText(1, 0), L"Large");
        EXPECT_EQ(table.GetItemText(1, 1), L"100.0");
        // The buddy edit shows the spin position set in OnInitDialog.
        EXPECT_EQ(d.Text(IDC_COUNT), L"3");
        CProgressCtrl progress;
        progress.Attach(d.Item(IDC_PROGRESS));
        EXPECT_EQ(progress.GetPos(), 40);
        CIPAddressCtrl address;
        address.Attach(d.Item(IDC_ADDRESS));
        DWORD value = 0;
        // GetAddress returns the number of non-blank fields, here all 4.
        EXPECT_EQ(address.GetAddress(value), 4);
        EXPECT_EQ(value, MAKEIPADDRESS(192, 168, 0, 1));
        CStatic picture;
        picture.Attach(d.Item(IDC_PICTURE));
        BITMAP info{};
        // The picture control gets its bitmap from the dialog template, not from code.
        ASSERT_NE(picture.GetBitmap(), nullptr);
        GetObjectW(picture.GetBitmap(), sizeof info, &info);
        EXPECT_EQ(info.bmWidth, 16);
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Only this one dialog was run.
    EXPECT_EQ(driver.DialogsRun(), 1);
}

TEST(Dialog, UserActionsReachTheMessageMap)
{
    DialogDriver driver;
    ControlsDialog dialog;
    driver.Then([&](DialogDriver& d) {
        d.Type(IDC_NAME, L"Paper 1");
        // One EN_CHANGE per typed character of "Paper 1".
        EXPECT_EQ(dialog.nameChanges, 7);
        d.Type(IDC_NAME, L"2345");  // the limit of 8 characters cuts it
        EXPECT_EQ(d.Text(IDC_NAME), L"Paper 12");
        d.Click(IDC_APPLY);
        EXPECT_EQ(dialog.applyClicks, 1);
        EXPECT_EQ(d.Text(IDC_STATUS), L"Applied Paper 12");
        EXPECT_EQ(dialog.appliedPosted, 5u);  // the posted message ran through the loop
        d.SelectCombo(IDC_KIND, 2);
        d.SelectList(IDC_LIST, 1);
        d.SelectList(IDC_LIST, 2);
        EXPECT_EQ(dialog.kindSelections, std::vector<int>{2});
        EXPECT_EQ(dialog.listSelections, (std::vector<int>{1, 2}));
        CListCtrl table;
        table.Attach(d.Item(IDC_TABLE));
        // Selection set from code still sends LVN_ITEMCHANGED; Pump lets it reach OnTableChange
        // before the check.
        table.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        d.Pump();
        EXPECT_EQ(dialog.tableSelections, std::vector<int>{1});
        EXPECT_EQ(table.GetNextItem(-1, LVNI_SELECTED), 1);
        EXPECT_EQ(d.Checked(IDC_CHECK), BST_UNCHECKED);
        d.Click(IDC_CHECK);
        EXPECT_EQ(d.Checked(IDC_CHECK), BST_CHECKED);
        d.Click(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.savedName, L"Paper 12");
}

TEST(Dialog, KeyboardGoesThroughTheDialogManager)
{
    struct Case {
        const char* what;
        int focus;
        UINT key;
        INT_PTR result;
    };
    // Each case runs in its own driver and dialog, because each key ends the dialog.
    const Case cases[] = {
        {"Esc cancels", IDC_NAME, VK_ESCAPE, IDCANCEL},
        {"Enter presses the default button", IDC_NAME, VK_RETURN, IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DialogDriver driver;
        ControlsDialog dialog;
        // Only the key is scripted: the dialog manager must end the dialog itself, so no script
        // calls End.
        driver.Then([&](DialogDriver& d) { d.Key(c.focus, c.key); });
        EXPECT_EQ(dialog.DoModal(), c.result);
    }
}

TEST(Dialog, PreTranslateMessageOfAControlRunsBeforeTheDialogManager)
{
    DialogDriver driver;
    ControlsDialog dialog(true);
    driver.Then([&](DialogDriver& d) {
        d.Key(IDC_NAME, VK_RETURN);
        EXPECT_EQ(dialog.m_name.entersKept, 1);
        EXPECT_TRUE(IsWindowVisible(d.Dialog()));  // Enter did not reach the default button
        d.End(42);
    });
    EXPECT_EQ(dialog.DoModal(), 42);
}

TEST(Dialog, TimerTicksUntilKilled)
{
    DialogDriver driver;
    ControlsDialog dialog;
    driver.Then([&](DialogDriver& d) {
        // PumpUntil returns true once the predicate holds while messages are pumped.
        EXPECT_TRUE(d.PumpUntil([&] { return dialog.ticks >= 3; }));
        // Six more timer intervals pass, so a timer that was not killed would tick again during
        // the next Pump.
        Sleep(60);
        d.Pump();
        EXPECT_EQ(dialog.ticks, 3);
        d.End(IDCANCEL);
    });
    dialog.DoModal();
}

TEST(Dialog, SpinArrowKeyStepsItsBuddy)
{
    DialogDriver driver;
    ControlsDialog dialog;
    driver.Then([&](DialogDriver& d) {
        // The Up arrow goes to the buddy edit; the spin steps its position and writes it back to
        // the edit.
        d.Key(IDC_COUNT, VK_UP);
        EXPECT_EQ(d.Text(IDC_COUNT), L"4");
        EXPECT_EQ(SendMessageW(d.Item(IDC_SPIN), UDM_GETPOS32, 0, 0), 4);
        d.End(IDCANCEL);
    });
    dialog.DoModal();
}

TEST(Dialog, NestedDialogGetsTheNextScript)
{
    DialogDriver driver;
    ControlsDialog dialog;
    HWND outer = nullptr;
    // The first script's Click on IDC_NESTED returns only after the inner dialog ends, so the
    // second script runs inside that Click and nestedResult is already IDOK when the check runs.
    driver
        .Then([&](DialogDriver& d) {
            outer = d.Dialog();
            d.Click(IDC_NESTED);
            EXPECT_EQ(dialog.nestedResult, IDOK);
            d.Click(IDCANCEL);
        })
        .Then([&](DialogDriver& d) {
            EXPECT_EQ(d.Caption(), L"Small");
            EXPECT_EQ(GetWindow(d.Dialog(), GW_OWNER), outer);  // owned by the active dialog
            // The outer dialog stays disabled while the inner one is modal.
            EXPECT_FALSE(IsWindowEnabled(outer));
            d.Click(IDOK);
        });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Two dialogs ran: the outer and the nested one.
    EXPECT_EQ(driver.DialogsRun(), 2);
}

TEST(Dialog, MessageBoxOfAHandlerGoesToTheRecorder)
{
    // Catches AfxMessageBox calls instead of showing them, so the box for the empty name does not
    // block the script.
    MessageBoxRecorder boxes;
    DialogDriver driver;
    ControlsDialog dialog;
    driver.Then([&](DialogDriver& d) {
        d.Click(IDC_APPLY);
        d.Click(IDCANCEL);
    });
    dialog.DoModal();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, L"Enter a name.");
    EXPECT_EQ(boxes.Boxes()[0].type, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(dialog.appliedPosted, 0u);
}

TEST(Dialog, TemplatesComeFromTheCurrentResourceModule)
{
    CWinApp app(L"Dialog test");
    // A module without the template: the dialog cannot be made.
    app.SetResourceHandle(GetModuleHandleW(L"kernel32.dll"));
    ControlsDialog missing;
    EXPECT_EQ(missing.DoModal(), -1);
    EXPECT_EQ(LoadResourceString(IDS_GREETING), L"");

    // A module given to the dialog wins over the current one.
    DialogDriver driver;
    driver.Then([](DialogDriver& d) { d.End(7); });
    ControlsDialog given;
    // A module set on the dialog is used for its template even though the application's resource
    // handle still points at the module without it.
    given.SetResourceModule(GetModuleHandleW(nullptr));
    EXPECT_EQ(given.DoModal(), 7);

    // Back to the test program's own resources, where IDS_GREETING exists and the next id does
    // not.
    app.SetResourceHandle(GetModuleHandleW(nullptr));
    EXPECT_EQ(LoadResourceString(IDS_GREETING), L"Hello from the string table");
    EXPECT_EQ(LoadResourceString(IDS_GREETING + 1), L"");
}
