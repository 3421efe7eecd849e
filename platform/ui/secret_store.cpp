/*
 * Stores secrets in the desktop keyring through asynchronous QtKeychain jobs that look synchronous
 * to the caller. Each keyring call builds a job on the stack, and RunJob spins a local event loop
 * until the job finishes or the time limit passes. Installed holds the one process-wide store,
 * which Secrets fills on first use and InstallSecretStore replaces.
 */
#include "platform/ui/secret_store.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace plat {
namespace {

constexpr const char* kService = "tavrel";
constexpr int kAnswerLimitMs = 10000;  // a keyring that does not answer counts as failed

// Runs a keyring job and waits for it in a local event loop.
bool RunJob(QKeychain::Job& job) {
  QEventLoop loop;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
  // The job lives on the caller's stack, so QtKeychain must not delete it on finishing; the caller
  // also still reads its error and text.
  job.setAutoDelete(false);
  job.start();
  guard.start(kAnswerLimitMs);
  loop.exec();
  // A single-shot timer goes inactive on firing, so an active guard means the job ended the loop,
  // not the limit.
  return guard.isActive() && job.error() == QKeychain::NoError;
}

class KeyringSecretStore : public SecretStore {
 public:
  std::optional<std::string> Read(const std::string& name) override {
    QKeychain::ReadPasswordJob job(QString::fromLatin1(kService));
    job.setKey(QString::fromStdString(name));
    if (!RunJob(job)) return std::nullopt;
    return job.textData().toStdString();
  }
  bool Write(const std::string& name, const std::string& secret) override {
    QKeychain::WritePasswordJob job(QString::fromLatin1(kService));
    job.setKey(QString::fromStdString(name));
    job.setTextData(QString::fromStdString(secret));
    return RunJob(job);
  }
  bool Delete(const std::string& name) override {
    QKeychain::DeletePasswordJob job(QString::fromLatin1(kService));
    job.setKey(QString::fromStdString(name));
    return RunJob(job) || job.error() == QKeychain::EntryNotFound;
  }
};

std::unique_ptr<SecretStore>& Installed() {
  static std::unique_ptr<SecretStore> store;
  return store;
}

}  // namespace

SecretStore& Secrets() {
  auto& store = Installed();
  if (!store) store = std::make_unique<KeyringSecretStore>();
  return *store;
}

// Destroys the previous store, so a reference obtained from Secrets earlier must not be kept
// across this call.
void InstallSecretStore(std::unique_ptr<SecretStore> store) { Installed() = std::move(store); }

std::optional<std::string> MemorySecretStore::Read(const std::string& name) {
  auto it = items_.find(name);
  if (it == items_.end()) return std::nullopt;
  return it->second;
}

bool MemorySecretStore::Write(const std::string& name, const std::string& secret) {
  items_[name] = secret;
  return true;
}

bool MemorySecretStore::Delete(const std::string& name) {
  items_.erase(name);
  return true;
}

}  // namespace plat
