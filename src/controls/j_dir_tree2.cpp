/*
 * A folder tree with one top-level node per standard user folder that exists on its own, and a
 * computer node below them that lists the mounted volumes. Children are built lazily: expanding
 * the computer node rebuilds the volume list, and expanding any other node rereads its folder.
 * Selecting a node runs EventChange, which rechecks removable drives and the folder, fills the
 * attached file list and emits OnChangeUser. ready_ silences the signal handlers while the tree is
 * rebuilt, and expanding_ silences them while the code expands a node it has just filled itself.
 * Paths are stored on each item as native bytes.
 */
#include "controls/j_dir_tree2.h"

#include <sys/stat.h>

#include <QFile>
#include <QHeaderView>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStyle>
#include <ctime>

#include "base/file_list_text.h"
#include "base/path_normal.h"
#include "base/user_folders.h"
#include "base/volume_kind.h"
#include "controls/wait_cursor.h"

namespace korvel {
namespace {

namespace fs = std::filesystem;

// Paths are stored as raw native bytes, so file names that are not valid text still round-trip
// exactly.
constexpr int kPathRole = Qt::UserRole;
// Items without this data read as 0 through toInt, which is why the kind is stored plus one.
constexpr int kVolumeRole = Qt::UserRole + 1;  // a TVolumeKind + 1 on volume nodes, 0 elsewhere

// Kernel and runtime file systems hold no media; the volumes worth showing are the root and the
// mounts of real devices that are folders (not single files bound into place).
bool ShownVolume(const QStorageInfo& volume) {
  // The root is always shown. Any other volume must be a folder mounted from a /dev/ device, and
  // mounts under /proc, /sys, /dev and /run are hidden, except those under /run/media/, such as
  // /run/media/user/USB.
  if (!volume.isValid() || !volume.isReady()) return false;
  const QString root = volume.rootPath();
  if (root == "/") return true;
  if (!volume.device().startsWith("/dev/") || !QFileInfo(root).isDir()) return false;
  for (const QString hidden : {"/proc", "/sys", "/dev", "/run"})
    if (root == hidden || root.startsWith(hidden + "/")) return root.startsWith("/run/media/");
  return true;
}

QString VolumeCaption(const QStorageInfo& volume) {
  const QString root = volume.rootPath();
  // An unlabelled root reads "File System (/)", a labelled volume "Label (/mnt/x)", and an
  // unlabelled other volume just its root path.
  const QString label = volume.name().isEmpty() && root == "/" ? QStringLiteral("File System") : volume.name();
  return label.isEmpty() ? root : label + " (" + root + ")";
}

TVolumeKind KindOf(const QStorageInfo& volume) {
  return VolumeKindOf(volume.device().toStdString(), volume.fileSystemType().toStdString());
}

// stat follows links; a link that leads nowhere still shows, with its own time and no size.
bool StatEntry(const fs::path& path, struct stat& status) {
  // If stat fails, lstat describes the link itself.
  return ::stat(path.c_str(), &status) == 0 || ::lstat(path.c_str(), &status) == 0;
}

}  // namespace

TJDirTree2::TJDirTree2(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Expanding the computer node rebuilds the volume list; expanding any other node rereads its
  // folder, so each expansion shows the disk as it is now.
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) {
    if (!ready_ || expanding_) return;
    if (node == computer_) {
      MakeDriveTree();
    } else {
      MakeSubTree(node);
    }
  });
  connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) {
    if (ready_ && node) EventChange(node);
  });
}

QString TJDirTree2::NameText(const fs::path& name) {
  // decodeName converts the native bytes using the encoding Qt uses for file names.
  return QFile::decodeName(QByteArray::fromStdString(name.native()));
}

void TJDirTree2::SetItemPath(QTreeWidgetItem* item, const fs::path& path) {
  item->setData(0, kPathRole, QByteArray::fromStdString(path.native()));
}

fs::path TJDirTree2::ItemPath(const QTreeWidgetItem* item) {
  return item ? fs::path(item->data(0, kPathRole).toByteArray().toStdString()) : fs::path();
}

void TJDirTree2::SetFileListV(QTreeWidget* list) {
  // A null list detaches the tree, and ReMakeFileList then does nothing. The three columns are the
  // name, size and date that ReMakeFileList fills.
  fileList_ = list;
  if (!list) return;
  list->setColumnCount(3);
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->header()->setStretchLastSection(false);
  list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
}

void TJDirTree2::SetFileFilter(const std::string& filter) { filter_ = TFileFilter::Parse(filter); }

void TJDirTree2::DirTreeInit(const fs::path& toFolder) {
  InitTree();
  if (!toFolder.empty()) SetCurrentPath(toFolder);
}

void TJDirTree2::InitTree() {
  // The selection is saved before clear() and restored at the end, so a rebuild keeps the user's
  // place.
  const fs::path selected = ready_ ? CurrentPath() : fs::path();
  // With ready_ false, the currentItemChanged that clear() may raise does not reach EventChange
  // while the tree is half built.
  ready_ = false;
  specials_.clear();
  computer_ = nullptr;
  clear();
  const QIcon userFolder = style()->standardIcon(QStyle::SP_DirHomeIcon);
  const std::pair<QStandardPaths::StandardLocation, QIcon> locations[] = {
      {QStandardPaths::DesktopLocation, style()->standardIcon(QStyle::SP_DesktopIcon)},
      {QStandardPaths::DocumentsLocation, userFolder},
      {QStandardPaths::PicturesLocation, userFolder},
      {QStandardPaths::MusicLocation, userFolder},
      {QStandardPaths::MoviesLocation, userFolder}};
  const QString home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
  for (const auto& [location, icon] : locations) {
    const QString folder = QStandardPaths::writableLocation(location);
    // Without its own folder a location falls back to the home folder, which is no such place.
    if (folder.isEmpty() || folder == home || !QFileInfo(folder).isDir()) continue;
    // encodeName gives the native bytes the path is stored as.
    const fs::path path = QFile::encodeName(folder).toStdString();
    const QString name = NameText(UserFolderDisplayName(path));
    specials_.push_back({path, name, AddFolderNode(nullptr, path, name, icon)});
  }
  // Added after the user folders, so it is the last top-level node.
  computer_ = new QTreeWidgetItem(this, QStringList{computerName_});
  computer_->setIcon(0, style()->standardIcon(QStyle::SP_ComputerIcon));
  ready_ = true;
  MakeDriveTree();
  // expanding_ stops the handler from building the volume list a second time.
  expanding_ = true;
  computer_->setExpanded(true);
  expanding_ = false;
  if (!selected.empty()) SetCurrentPath(selected);
}

void TJDirTree2::SetComputerName(const QString& name) {
  computerName_ = name;
  if (computer_) computer_->setText(0, name);
}

QTreeWidgetItem* TJDirTree2::AddFolderNode(QTreeWidgetItem* parent, const fs::path& folder, const QString& name,
                                           const QIcon& icon) {
  auto* node = parent ? new QTreeWidgetItem(parent, QStringList{name}) : new QTreeWidgetItem(this, QStringList{name});
  SetItemPath(node, folder);
  node->setIcon(0, icon);
  // HasSubDir reads the folder now, so the expand arrow appears only on folders that hold shown
  // subfolders.
  SetChildFlag(node, HasSubDir(folder));
  return node;
}

void TJDirTree2::SetChildFlag(QTreeWidgetItem* node, bool hasChildren) {
  node->setChildIndicatorPolicy(hasChildren ? QTreeWidgetItem::ShowIndicator
                                            : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

bool TJDirTree2::CountsAsFolder(const fs::directory_entry& entry) const {
  std::error_code error;
  if (!entry.is_directory(error)) return false;
  // An entry that is not a directory, or cannot be checked, does not count. A name starting with
  // '.' counts only when hidden folders are shown.
  return showHidden_ || entry.path().filename().native().front() != '.';
}

bool TJDirTree2::HasSubDir(const fs::path& folder) const {
  std::error_code error;
  // Errors end the scan quietly, so an unreadable folder counts as having none. The scan stops at
  // the first folder found.
  for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error))
    if (CountsAsFolder(*it)) return true;
  return false;
}

void TJDirTree2::MakeDriveTree() {
  qDeleteAll(computer_->takeChildren());
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (!ShownVolume(volume)) continue;
    const TVolumeKind kind = KindOf(volume);
    // Indexed by the kind's value, so the order of this array must follow the order of
    // TVolumeKind.
    const QStyle::StandardPixmap pictures[] = {QStyle::SP_DriveHDIcon, QStyle::SP_DriveFDIcon, QStyle::SP_DriveCDIcon};
    auto* node = new QTreeWidgetItem(computer_, QStringList{VolumeCaption(volume)});
    SetItemPath(node, QFile::encodeName(volume.rootPath()).toStdString());
    node->setIcon(0, style()->standardIcon(pictures[static_cast<int>(kind)]));
    node->setData(0, kVolumeRole, static_cast<int>(kind) + 1);
    // A drive whose medium may be missing is not touched until it is chosen.
    SetChildFlag(node, kind == TVolumeKind::Fixed ? HasSubDir(ItemPath(node)) : true);
  }
  computer_->sortChildren(0, Qt::AscendingOrder);
}

void TJDirTree2::MakeSubTree(QTreeWidgetItem* node) {
  // The old children are deleted, so folders added or removed on disk show after each expansion.
  // The Selected mode of the icon uses the open-folder picture.
  qDeleteAll(node->takeChildren());
  QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
  folderIcon.addPixmap(style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16), QIcon::Selected);
  std::error_code error;
  for (fs::directory_iterator it(ItemPath(node), fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error))
    if (CountsAsFolder(*it)) AddFolderNode(node, it->path(), NameText(it->path().filename()), folderIcon);
  node->sortChildren(0, Qt::AscendingOrder);
}

void TJDirTree2::DriveSelectReSet(QTreeWidgetItem* node) {
  const int volume = node->data(0, kVolumeRole).toInt();
  // Only removable-kind volume nodes are reset; folders, user folders and fixed volumes keep their
  // children.
  if (volume == 0 || volume - 1 == static_cast<int>(TVolumeKind::Fixed)) return;
  // With its children dropped, the drive is read anew the next time it expands, in case the medium
  // changed.
  qDeleteAll(node->takeChildren());
  const QStorageInfo storage(QFile::decodeName(QByteArray::fromStdString(ItemPath(node).native())));
  // A changed medium shows its own label.
  if (storage.isValid()) node->setText(0, VolumeCaption(storage));
  SetChildFlag(node, HasSubDir(ItemPath(node)));
}

void TJDirTree2::EventChange(QTreeWidgetItem* node) {
  DriveSelectReSet(node);
  const fs::path folder = ItemPath(node);
  if (!folder.empty()) {
    std::error_code error;
    // Opening the folder tests whether it is still there and readable.
    fs::directory_iterator probe(folder, error);
    if (!error) {
      const bool hasChildren = HasSubDir(folder);
      if (!hasChildren && node->isExpanded()) node->setExpanded(false);
      SetChildFlag(node, hasChildren);
    } else {
      // A folder gone or a drive without its medium hands the selection to its parent.
      node->setExpanded(false);
      QTreeWidgetItem* parent = node->parent();
      if (parent && parent != computer_) {
        parent->setExpanded(false);
        // Moving the selection raises currentItemChanged again, and that call fills the file list
        // for the parent, so this call returns. A volume or a top-level node has no parent to fall
        // back to and goes on to show an empty list.
        setCurrentItem(parent);
        return;
      }
    }
  }
  ReMakeFileList();
  emit OnChangeUser(node);
}

void TJDirTree2::ReChange() {
  if (ready_ && currentItem()) EventChange(currentItem());
}

void TJDirTree2::ReMakeFileList() {
  if (!ready_ || !fileList_) return;
  // Updates and sorting stay off while the items are added, and the list is sorted by name once at
  // the end.
  TWaitCursor wait;
  fileList_->setUpdatesEnabled(false);
  fileList_->setSortingEnabled(false);
  fileList_->clear();
  const fs::path folder = ItemPath(currentItem());
  const NumberSeparators separators = UserNumberSeparators();
  std::error_code error;
  if (!folder.empty()) {
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
      std::error_code ignored;
      const fs::path name = it->path().filename();
      // Folders belong to the tree, not the list; filter_ decides which file names pass and
      // whether hidden files do.
      if (it->is_directory(ignored) || !filter_.Passes(name.native(), showHidden_)) continue;
      auto* item = new QTreeWidgetItem(fileList_, QStringList{NameText(name)});
      SetItemPath(item, it->path());
      item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsEditable);
      struct stat status {};
      if (StatEntry(it->path(), status)) {
        std::tm local{};
        localtime_r(&status.st_mtime, &local);
        item->setText(1, QString::fromStdString(
                             FileSizeText(S_ISREG(status.st_mode) ? static_cast<uint64_t>(status.st_size) : 0, separators)));
        item->setText(2, QString::fromStdString(FileDateText(local)));
      }
      item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
  }
  fileList_->sortItems(0, Qt::AscendingOrder);
  fileList_->setUpdatesEnabled(true);
}

fs::path TJDirTree2::CurrentPath() const {
  // A trailing separator is appended, so /home/u/Videos comes back as /home/u/Videos/.
  const fs::path folder = ready_ ? ItemPath(currentItem()) : fs::path();
  return folder.empty() ? folder : folder / "";
}

QTreeWidgetItem* TJDirTree2::StartNodeFor(const fs::path& folder, fs::path& rest) const {
  std::vector<fs::path> specialFolders;
  for (const SpecialFolder& special : specials_) specialFolders.push_back(special.folder);
  // User folders are tried before volumes, so a path inside Documents starts from the Documents
  // node rather than from its volume. rest receives the part of the path below the chosen node.
  if (const auto index = InnermostFolderOf(folder, specialFolders)) {
    rest = *PathInsideFolder(folder, specials_[*index].folder);
    return specials_[*index].node;
  }
  std::vector<fs::path> volumes;
  for (int i = 0; i < computer_->childCount(); ++i) volumes.push_back(ItemPath(computer_->child(i)));
  if (const auto index = InnermostFolderOf(folder, volumes)) {
    rest = *PathInsideFolder(folder, volumes[*index]);
    return computer_->child(static_cast<int>(*index));
  }
  return nullptr;
}

void TJDirTree2::SetCurrentPath(const fs::path& folder) {
  if (!ready_ || folder.empty()) return;
  // Both sides are normalized and given a trailing separator, so asking for the folder already
  // shown does nothing.
  const fs::path wanted = NormalPath(folder / "");
  if (wanted == NormalPath(CurrentPath())) return;
  fs::path rest;
  QTreeWidgetItem* node = StartNodeFor(wanted, rest);
  if (!node) return;
  for (const fs::path& piece : rest) {
    // The trailing separator leaves an empty last piece, which is skipped.
    if (piece.empty()) continue;
    // A node that is empty or collapsed is filled and expanded, and expanding_ stops the handler
    // from reading it a second time.
    if (node->childCount() == 0 || !node->isExpanded()) {
      MakeSubTree(node);
      expanding_ = true;
      node->setExpanded(true);
      expanding_ = false;
    }
    QTreeWidgetItem* child = nullptr;
    for (int i = 0; i < node->childCount() && !child; ++i)
      if (ItemPath(node->child(i)).filename() == piece) child = node->child(i);
    // A piece with no matching child ends the walk, and the deepest folder found is selected.
    if (!child) break;
    node = child;
  }
  setCurrentItem(node);
  scrollToItem(node);
}

QString TJDirTree2::DisplayPath() const {
  const fs::path folder = CurrentPath();
  if (folder.empty()) return {};
  std::vector<fs::path> specialFolders;
  for (const SpecialFolder& special : specials_) specialFolders.push_back(special.folder);
  const auto index = InnermostFolderOf(folder, specialFolders);
  if (!index) return NameText(folder);
  const fs::path rest = *PathInsideFolder(folder, specials_[*index].folder);
  // Inside a user folder the path starts with that folder's shown name: with Documents at
  // /home/u/Documents and /home/u/Documents/a/ current, this gives "Documents/a/". Outside every
  // user folder the full path is shown.
  return specials_[*index].name + "/" + (rest.empty() ? QString() : NameText(rest / ""));
}

}  // namespace korvel
