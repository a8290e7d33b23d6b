#include "app/folder_watch.h"

#include <QFile>
#include <QFileSystemWatcher>
#include <QTimer>

namespace korvel {

namespace {

// Short enough to feel at once, long enough to take a copy's many writes together.
constexpr int kSettleMs = 250;

QString WatchName(const std::filesystem::path& path) { return QFile::decodeName(QByteArray::fromStdString(path.native())); }

}  // namespace

TFolderWatch::TFolderWatch(QObject* parent)
    : QObject(parent), watcher_(new QFileSystemWatcher(this)), settle_(new QTimer(this)) {
  settle_->setSingleShot(true);
  settle_->setInterval(kSettleMs);
  connect(settle_, &QTimer::timeout, this, &TFolderWatch::Changed);
  // Not restarted by every change: a long copy still shows its growth now and then.
  const auto changed = [this] {
    if (!settle_->isActive()) settle_->start();
  };
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this, changed);
  connect(watcher_, &QFileSystemWatcher::fileChanged, this, changed);
}

void TFolderWatch::Follow(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& files) {
  for (const QStringList& watched : {watcher_->directories(), watcher_->files()})
    if (!watched.isEmpty()) watcher_->removePaths(watched);
  settle_->stop();
  std::set<std::filesystem::path> listed(files.begin(), files.end());
  // A file that came in was read before it was watched: what was written to it in between shows
  // at one more look.
  const bool sameFolder = folder == folder_;
  bool newFiles = false;
  for (const std::filesystem::path& file : listed) newFiles = newFiles || !files_.contains(file);
  folder_ = folder;
  files_ = std::move(listed);
  if (folder.empty()) return;
  QStringList paths{WatchName(folder)};
  for (const std::filesystem::path& file : files) paths << WatchName(file);
  watcher_->addPaths(paths);
  if (sameFolder && newFiles) settle_->start();
}

void TFolderWatch::Later() { settle_->start(); }

}  // namespace korvel
