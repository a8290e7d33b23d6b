#pragma once
// Tells when the files of one folder change on disk, by this program or any other: a file
// appears, goes, or is written to. A burst of changes (a file being copied in) is told once per
// short while rather than once per write.
#include <QObject>
#include <filesystem>
#include <set>
#include <vector>

class QFileSystemWatcher;
class QTimer;

namespace korvel {

class TFolderWatch final : public QObject {
  Q_OBJECT

public:
  explicit TFolderWatch(QObject* parent = nullptr);

  // Watches folder and its files instead of what was watched before; nothing for an empty folder.
  void Follow(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& files);
  // Tells Changed again a short while from now: the last change could not be taken yet.
  void Later();

signals:
  void Changed();

private:
  QFileSystemWatcher* watcher_;
  QTimer* settle_;
  std::filesystem::path folder_;
  std::set<std::filesystem::path> files_;
};

}  // namespace korvel
