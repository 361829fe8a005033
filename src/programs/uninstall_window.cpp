#include "programs/uninstall_window.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "common/ascii_text.h"
#include "common/sort_keys.h"
#include "platform/platform.h"
#include "services/clock_texts.h"
#include "services/folder_sizes.h"
#include "toolkit/toolkit.h"

TfrmUninstall* frmUninstall = nullptr;

int TfrmUninstall::SortColumn = 0;
bool TfrmUninstall::SortDescending = true;

namespace {

// The node texts of the categories, in category order; "%d" takes the number of programs.
const char* const kKindNodes[kKindCount] = {
    "编程开发(%d)", "系统工具(%d)", "驱动相关(%d)", "应用工具(%d)", "聊天工具(%d)",
    "影音播放(%d)", "网络工具(%d)", "网页浏览(%d)", "安全防护(%d)", "图形图像(%d)",
    "压缩工具(%d)", "股票证券(%d)", "中文输入(%d)", "网络电视(%d)", "下载工具(%d)",
    "学习相关(%d)", "网上银行(%d)", "网络游戏(%d)", "电子邮件(%d)", "其它分类(%d)",
};

// The tree's root: every program of the last load, whatever its category.
const char* const kAllNode = "全部程序(%d)";

std::string withCount(const std::string& layout, int count) {
    std::string text = layout;
    if (size_t at = text.find("%d"); at != std::string::npos)
        text.replace(at, 2, std::to_string(count));
    return text;
}

// A value of the entry as text: missing is empty; a value that is no string cannot be read.
std::string stringValue(const std::string& key, const char* name) {
    auto v = platform::registry().readValue(platform::RegistryRoot::LocalMachine, key, name);
    if (!v)
        return {};
    if (!v->isString())
        throw platform::Error(std::string("Invalid data type for '") + name + "'");
    return v->data;
}

// A "DisplayIcon" is read when it is there and a text; it only tells the last use.
std::string optionalStringValue(const std::string& key, const char* name) {
    auto v = platform::registry().readValue(platform::RegistryRoot::LocalMachine, key, name);
    return v && v->isString() ? v->data : std::string();
}

// The last access of a program's main file as a local date-time; 0 when unknown.
double LastAccessOf(const std::string& file) {
    platform::DirEntry e;
    if (file.empty() || !platform::files().findEntry(file, e) || e.isDirectory() ||
        e.lastAccessTime == 0)
        return 0;
    return FileTimeToLocalDateTime(e.lastAccessTime);
}

// The question before anything is removed: every ticked program by name, a long list cut short.
std::string UninstallQuestion(const std::vector<std::string>& names) {
    constexpr size_t kShown = 15;
    std::string text = "确定要卸载以下 " + std::to_string(names.size()) + " 个应用程序吗？\r\n";
    for (size_t i = 0; i < names.size() && i < kShown; ++i)
        text += "\r\n    " + names[i];
    if (names.size() > kShown)
        text += "\r\n    …… 及其他 " + std::to_string(names.size() - kShown) + " 个";
    return text;
}

} // namespace

TfrmUninstall::TfrmUninstall()
    : Form("TfrmUninstall"), Panel1(this, "Panel1"), Label1(this, "Label1"), Label2(this, "Label2"),
      tvFileType(this, "tvFileType"), Splitter1(this, "Splitter1"),
      Lv_UninstallList(this, "Lv_UninstallList"), Panel2(this, "Panel2"), Label3(this, "Label3"),
      Btn_Uninstall(this, "Btn_Uninstall"), btnClose(this, "btnClose"),
      Sb_status(this, "Sb_status") {
    setCaption("应用程序管理 --- 卸载无用的工具能节省磁盘空间，提升你的电脑运行速度");
    borderStyle = toolkit::BorderStyle::Sizeable;
    position = toolkit::FormPosition::ScreenCenter;
    setClientSize(800, 500);
    constraints = {600, 360, 0, 0};

    // Head and foot panels across the window, the categories at the left beside the
    // splitter, the program list filling the rest.
    Panel1.setBounds(0, 0, 800, 28);
    Panel1.setAlign(toolkit::Align::Top);
    Label1.setParentName("Panel1");
    Label1.setCaption("程序分类");
    Label1.setBounds(8, 6, 170, 16);
    Label2.setParentName("Panel1");
    Label2.setCaption("程序列表");
    Label2.setBounds(196, 6, 300, 16);

    tvFileType.setBounds(4, 32, 180, 372);
    tvFileType.setMargins({4, 4, 0, 4});
    tvFileType.setAlign(toolkit::Align::Left);
    FillNodeCounts();
    Splitter1.setBounds(186, 32, 4, 372);
    Splitter1.setMargins({2, 4, 2, 4});
    Splitter1.setAlign(toolkit::Align::Left);
    Splitter1.minSize = 80;
    // The list's heading stays over the list.
    Splitter1.onMoved = [this] {
        toolkit::Rect r = Label2.bounds();
        r.left = Lv_UninstallList.bounds().left + 4;
        Label2.setBounds(r);
    };

    Lv_UninstallList.setColumns({{"应用程序名称", 170},
                                 {"位置", 150},
                                 {"占用空间", 110, toolkit::Alignment::Right},
                                 {"最近使用时间", 150}});
    Lv_UninstallList.setViewStyle(toolkit::ViewStyle::Report);
    Lv_UninstallList.setCheckBoxes(true);
    Lv_UninstallList.setGridLines(true);
    Lv_UninstallList.setRowSelect(true);
    Lv_UninstallList.setReadOnly(true);
    Lv_UninstallList.setBounds(192, 32, 604, 372);
    Lv_UninstallList.setMargins({0, 4, 4, 4});
    Lv_UninstallList.setAlign(toolkit::Align::Client);

    Panel2.setBounds(0, 408, 800, 68);
    Panel2.setAlign(toolkit::Align::Bottom);
    Label3.setParentName("Panel2");
    Label3.setCaption(
        "友情提示： 应用程序管理 --- 卸载无用的工具能节省磁盘空间，提升你的电脑运行速度 ！");
    Label3.setFont({toolkit::Color::Red, false, 0});
    Label3.setBounds(8, 6, 784, 18);
    Label3.setAnchors(toolkit::AnchorsLeftRightTop);
    Btn_Uninstall.setParentName("Panel2");
    Btn_Uninstall.setCaption("卸载选中的应用程序 (&U)");
    Btn_Uninstall.setBounds(446, 32, 200, 28);
    Btn_Uninstall.setAnchors(toolkit::AnchorsTopRight);
    btnClose.setParentName("Panel2");
    btnClose.setCaption("关  闭 (&C)");
    btnClose.setBounds(654, 32, 138, 28);
    btnClose.setAnchors(toolkit::AnchorsTopRight);
    Sb_status.setSimplePanel(true);
    Sb_status.setBounds(0, 476, 800, 24);
    Sb_status.setAlign(toolkit::Align::Bottom);

    onShow = [this] { FormShow(); };
    Lv_UninstallList.onColumnClick = [this](int c) { Lv_UninstallListColumnClick(c); };
    Lv_UninstallList.onCompare = [this](const toolkit::ListItem& a, const toolkit::ListItem& b, int,
                                        int& cmp) {
        cmp = Lv_UninstallListCompare(*static_cast<const TUninstall*>(a.data),
                                      *static_cast<const TUninstall*>(b.data));
    };
    Btn_Uninstall.onClick = [this] { Btn_UninstallClick(); };
    btnClose.onClick = [this] { btnCloseClick(); };
    tvFileType.onChange = [this](toolkit::TreeNode* node) { tvFileTypeChange(node); };
}

TfrmUninstall::~TfrmUninstall() {
    // The rows point at the programs: they go first.
    tvFileType.onChange = nullptr;
    Lv_UninstallList.clear();
}

void TfrmUninstall::FormShow() {
    LoadProgramList();
}

std::unique_ptr<TUninstall> TfrmUninstall::ReadEntry(const std::string& keyName) {
    std::string key = std::string(kUninstallKey) + keyName;
    auto program = std::make_unique<TUninstall>();
    program->Name = stringValue(key, "DisplayName");
    program->Command = stringValue(key, "UninstallString");
    if (Trim(program->Name).empty())
        program->Name = keyName;
    program->UninstallString = UnquoteUninstallString(program->Command);
    program->Location = LocationOf(program->UninstallString);
    program->Size = !program->Location.empty() && platform::files().isDirectory(program->Location)
                        ? FolderSizeIn(program->Location, 1)
                        : 0;
    program->LastUsed = LastAccessOf(IconFile(optionalStringValue(key, "DisplayIcon")));
    if (Trim(program->UninstallString).empty())
        return nullptr;
    return program;
}

void TfrmUninstall::LoadProgramList() {
    // A new set of categories and programs; the rows of the last load point into the old one.
    tvFileType.select(nullptr);
    Lv_UninstallList.clear();
    Sb_status.setSimpleText("");
    programs_.clear();
    kinds_ = std::make_unique<TFileKindList>();
    try {
        kinds_->LoadKindFile();
    } catch (const std::exception&) {
        // Without keywords every program falls into the last category.
    }

    if (platform::InstalledPrograms* desktop = platform::installedPrograms()) {
        LoadDesktopPrograms(*desktop);
        FillNodeCounts();
        return;
    }
    // Read only: a user without administrator rights may read the key, not write it.
    auto& registry = platform::registry();
    if (registry.openKey(platform::RegistryRoot::LocalMachine, kUninstallKey)) {
        std::vector<std::string> names =
            registry.subkeys(platform::RegistryRoot::LocalMachine, kUninstallKey);
        toolkit::HourglassCursor busy;
        for (const std::string& name : names) {
            // Entries under a "{...}" name are the installer's own components; the walk goes
            // on past them, to the names that follow in the registry's order.
            if (!name.empty() && name[0] == '{')
                continue;
            try {
                if (std::unique_ptr<TUninstall> program = ReadEntry(name))
                    Adopt(std::move(program));
            } catch (const std::exception&) {
                // An entry that cannot be read is left out; the others are listed.
            }
        }
    }
    FillNodeCounts();
}

void TfrmUninstall::LoadDesktopPrograms(platform::InstalledPrograms& desktop) {
    toolkit::HourglassCursor busy;
    std::vector<platform::InstalledProgram> list;
    try {
        list = desktop.list();
    } catch (const std::exception& e) {
        Sb_status.setSimpleText(std::string("程序列表未能读出: ") + e.what());
        return;
    }
    for (platform::InstalledProgram& p : list) {
        try {
            auto program = std::make_unique<TUninstall>();
            program->Name = p.name;
            program->Location = p.location;
            // What the installer says it takes; a folder of its own is sized here.
            if (p.kilobytes)
                program->Size = *p.kilobytes;
            else if (!p.location.empty() && platform::files().isDirectory(p.location))
                program->Size = FolderSizeIn(p.location, 1);
            program->LastUsed = p.lastUsed ? FileTimeToLocalDateTime(p.lastUsed) : 0;
            program->UninstallString = p.uninstallText;
            program->Removal = std::move(p.removal);
            program->TrashEntry = p.trashEntry;
            program->CannotRemove = p.cannotRemove;
            program->FromDesktop = true;
            Adopt(std::move(program));
        } catch (const std::exception&) {
            // A program that cannot be sized or shown is left out; the others are listed.
        }
    }
}

void TfrmUninstall::Adopt(std::unique_ptr<TUninstall> program) {
    AddRow(*program);
    if (TFileKind* kind = kinds_->FindKind(program->Name))
        kind->AddProgram(program.get());
    programs_.push_back(std::move(program));
}

void TfrmUninstall::AddRow(TUninstall& program) {
    toolkit::ListItem item;
    item.caption = program.Name;
    item.subItems = {program.Location, SizeText(program.Size), TimeText(program.LastUsed),
                     program.UninstallString};
    item.data = &program;
    Lv_UninstallList.addItem(std::move(item));
}

void TfrmUninstall::FillNodeCounts() {
    // From the layout texts on every load, so a second showing of this window counts anew.
    // The nodes are made again: that is the change every view of a tree follows.
    tvFileType.clear();
    toolkit::TreeNode& all = tvFileType.add(nullptr, withCount(kAllNode, int(programs_.size())), 0);
    for (int i = 0; i < kKindCount; ++i) {
        TFileKind* kind = kinds_ ? kinds_->KindAt(i) : nullptr;
        tvFileType.add(&all, withCount(kKindNodes[i], kind ? kind->ProgramCount() : 0), 0);
    }
    tvFileType.expand(all);
}

int TfrmUninstall::Lv_UninstallListCompare(const TUninstall& a, const TUninstall& b) const {
    int cmp = 0;
    switch (SortColumn) {
    case 0:
        cmp = CompareNames(a.Name, b.Name);
        break;
    case 1:
        cmp = CompareNames(a.Location, b.Location);
        break;
    case 2:
        cmp = SignOf(a.Size - b.Size);
        break;
    case 3:
        cmp = SignOf(a.LastUsed - b.LastUsed);
        break;
    default:
        break;
    }
    return SortDescending ? -cmp : cmp;
}

void TfrmUninstall::Lv_UninstallListColumnClick(int column) {
    if (column < 0 || column >= int(Lv_UninstallList.columns().size()))
        return;
    SortColumn = column;
    Lv_UninstallList.customSort();
    // Every click turns the direction, whichever column it is on.
    SortDescending = !SortDescending;
}

bool TfrmUninstall::StartRemoval(const TUninstall& program, std::string& why) {
    if (program.FromDesktop) {
        if (!program.TrashEntry.empty()) {
            if (platform::shell().moveToRecycleBin(program.TrashEntry))
                return true;
            why = "Cannot move \"" + program.TrashEntry + "\" to the trash.";
            return false;
        }
        if (!program.CannotRemove.empty() || program.Removal.program.empty()) {
            why = program.CannotRemove;
            return false;
        }
        platform::ProgramStart start = platform::shell().runProgram(program.Removal);
        why = start.error;
        return start.started;
    }
    platform::ProgramRun run;
    if (!UninstallRun(program.Command, run, why))
        return false;
    platform::ProgramStart start = platform::shell().runProgram(run);
    why = start.error;
    return start.started;
}

void TfrmUninstall::Btn_UninstallClick() {
    std::vector<std::string> ticked;
    for (int i = 0; i < Lv_UninstallList.count(); ++i)
        if (toolkit::ListItem row = Lv_UninstallList.item(i); row.checked)
            ticked.push_back(row.caption);
    Sb_status.setSimpleText("");
    if (ticked.empty())
        return;
    // Removing programs is not undone: the user says yes first, to the names listed.
    if (toolkit::Toolkit::current().messageBox(UninstallQuestion(ticked), caption(),
                                               toolkit::MB_YESNO | toolkit::MB_ICONQUESTION |
                                                   toolkit::MB_DEFBUTTON2) != toolkit::IDYES)
        return;

    toolkit::HourglassCursor busy;
    int failed = 0;
    std::string lastFailure;
    // The rows as they are now: the question's own message loop may have changed them.
    for (int i = 0; i < Lv_UninstallList.count();) {
        toolkit::ListItem row = Lv_UninstallList.item(i);
        if (!row.checked) {
            ++i;
            continue;
        }
        const auto* program = static_cast<const TUninstall*>(row.data);
        std::string why;
        bool started = false;
        try {
            started = program && StartRemoval(*program, why);
        } catch (const std::exception& e) {
            why = e.what();
        }
        if (started) {
            // Not waited for: the uninstaller runs on its own; the next row moves up to i.
            Lv_UninstallList.removeItem(i);
            continue;
        }
        // The row stays, ticked, so the user sees what was not started.
        ++failed;
        lastFailure = "[" + row.caption + "] " + why;
        ++i;
    }
    if (failed == 1)
        Sb_status.setSimpleText("卸载程序未能启动: " + lastFailure);
    else if (failed > 1)
        Sb_status.setSimpleText(std::to_string(failed) +
                                " 个卸载程序未能启动, 最后一个: " + lastFailure);
}

void TfrmUninstall::btnCloseClick() {
    close();
}

void TfrmUninstall::tvFileTypeChange(toolkit::TreeNode* node) {
    Lv_UninstallList.clear();
    if (!node || !kinds_)
        return;
    // The root lists every program read, uninstalled ones too, as the categories do.
    if (!node->parent()) {
        for (const auto& program : programs_)
            AddRow(*program);
        return;
    }
    TFileKind* kind = kinds_->KindAt(node->index());
    if (!kind)
        return;
    for (int i = 0; i < kind->ProgramCount(); ++i)
        AddRow(*kind->ProgramAt(i));
}
