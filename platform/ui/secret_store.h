#pragma once
// The desktop's secret store (the keyring through QtKeychain): small
// secrets of this user by name, never written to the profile or a trace.
// Tests install MemorySecretStore.
//
// User-interface thread only (a call waits for the keyring's answer while
// the pump goes on).
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace plat {

class SecretStore {
 public:
  virtual ~SecretStore() = default;
  // The secret, or nothing when there is none (or the store cannot answer).
  virtual std::optional<std::string> Read(const std::string& name) = 0;
  virtual bool Write(const std::string& name, const std::string& secret) = 0;
  // True also when there was nothing to delete.
  virtual bool Delete(const std::string& name) = 0;
};

// The store in use: the one installed, else the desktop's keyring.
SecretStore& Secrets();
// Installs a store for the process (nullptr: back to the keyring).
void InstallSecretStore(std::unique_ptr<SecretStore> store);

// A store in memory, for tests.
class MemorySecretStore : public SecretStore {
 public:
  std::optional<std::string> Read(const std::string& name) override;
  bool Write(const std::string& name, const std::string& secret) override;
  bool Delete(const std::string& name) override;
  const std::unordered_map<std::string, std::string>& Items() const { return items_; }

 private:
  std::unordered_map<std::string, std::string> items_;
};

}  // namespace plat
