#pragma once
// One running program per user: a lock file in the user's runtime folder, taken atomically. A
// lock left behind by a program that has died is stale and is taken over. The program holding
// the lock listens on a local socket beside it, so that a second start can hand over what it
// was asked to open instead of opening a second window.
#include <QObject>
#include <QString>
#include <filesystem>
#include <memory>
#include <vector>

class QLocalServer;
class QLockFile;

namespace korvel {

class TSingleInstance final : public QObject {
  Q_OBJECT

public:
  // The lock "korvel.lock" and the socket "korvel.socket" in the runtime folder
  // (XDG_RUNTIME_DIR), or in folder when given.
  explicit TSingleInstance(const QString& folder = {});
  ~TSingleInstance() override;

  // True when this process now holds the lock; false while another running program holds it.
  bool Acquire();
  // Once the lock is held: takes the arguments of later starts (ArgumentsArrived).
  bool Listen();
  // From a second start: gives arguments (absolute paths, possibly none) to the running
  // program. False when no running program took them.
  bool HandOver(const std::vector<std::filesystem::path>& arguments) const;

signals:
  // A later start was made with arguments (none: it only wants the window in front).
  void ArgumentsArrived(const std::vector<std::filesystem::path>& arguments);

private:
  void Receive();

  QString folder_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer* server_ = nullptr;
};

}  // namespace korvel
