#include "app/single_instance.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

namespace korvel {

namespace {

namespace fs = std::filesystem;

// A hand-over that takes longer than this finds no program that answers.
constexpr int kHandOverWaitMs = 5000;
constexpr int kConnectRetryMs = 100;

// Paths go as their bytes: a Linux name need not be valid UTF-8.
QByteArrayList Encode(const std::vector<fs::path>& paths) {
  QByteArrayList list;
  for (const fs::path& path : paths) list << QByteArray::fromStdString(path.native());
  return list;
}

std::vector<fs::path> Decode(const QByteArrayList& list) {
  std::vector<fs::path> paths;
  for (const QByteArray& bytes : list) paths.emplace_back(bytes.toStdString());
  return paths;
}

}  // namespace

TSingleInstance::TSingleInstance(const QString& folder)
    : folder_(folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : folder) {
  lock_ = std::make_unique<QLockFile>(QDir(folder_).filePath(QStringLiteral("korvel.lock")));
  // Age makes no lock stale: a long-running program keeps its lock. Only a lock whose process
  // is gone is taken over, which QLockFile checks itself.
  lock_->setStaleLockTime(0);
}

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::Acquire() { return lock_->isLocked() || lock_->tryLock(0); }

bool TSingleInstance::Listen() {
  if (server_) return true;
  if (!Acquire()) return false;
  const QString name = QDir(folder_).filePath(QStringLiteral("korvel.socket"));
  // Whoever held the lock before has gone; a socket file it left would refuse the name.
  QLocalServer::removeServer(name);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name)) {
    delete server_;
    server_ = nullptr;
    return false;
  }
  connect(server_, &QLocalServer::newConnection, this, &TSingleInstance::Receive);
  return true;
}

void TSingleInstance::Receive() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      QDataStream in(socket);
      in.startTransaction();
      QByteArrayList list;
      in >> list;
      if (!in.commitTransaction()) return;
      socket->write("1");
      socket->flush();
      emit ArgumentsArrived(Decode(list));
    });
  }
}

bool TSingleInstance::HandOver(const std::vector<fs::path>& arguments) const {
  QLocalSocket socket;
  // The running program may hold the lock a moment before it listens.
  const QDeadlineTimer deadline(kHandOverWaitMs);
  for (;;) {
    socket.connectToServer(QDir(folder_).filePath(QStringLiteral("korvel.socket")));
    if (socket.waitForConnected(kHandOverWaitMs)) break;
    if (deadline.hasExpired()) return false;
    QThread::msleep(kConnectRetryMs);
  }
  QByteArray message;
  QDataStream out(&message, QIODevice::WriteOnly);
  out << Encode(arguments);
  socket.write(message);
  if (!socket.waitForBytesWritten(kHandOverWaitMs)) return false;
  // The answer tells that the program read everything before this one goes.
  return socket.waitForReadyRead(kHandOverWaitMs) && socket.read(1) == "1";
}

}  // namespace korvel
