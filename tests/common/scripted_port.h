#pragma once
// A command port (link/command_port.h) that answers a unit model's requests
// from a script, without a device or a pseudo-terminal: each request
// (unit, opcode, parameters) finds its rule, whose replies are queued for
// the unit; a transaction takes its awaited reply from that queue at once.
// A request without a rule, or a wait with nothing queued, gets no reply
// (-10000) at once instead of after the time-out. Every request is logged
// as hex "AAOOPP.." (address, opcode, parameters).
//
// Install it on a driver that is not connected; the models made on that
// driver then run unchanged. Time that the models wait on their own runs
// on a FakeClock (auto-advance) in the test.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "link/comm_driver.h"
#include "link/command_port.h"
#include "link/command_transaction.h"
#include "link/device_command.h"
#include "link/wire.h"

namespace tavtest {

class ScriptedPort : public CCommandPort {
 public:
  using Bytes = std::vector<std::uint8_t>;
  // One reply packet of the unit: its opcode and parameters.
  struct Reply {
    std::uint8_t opcode;
    Bytes params;
  };
  // The replies to one request, given its parameters.
  using Rule = std::function<std::vector<Reply>(const Bytes& params)>;

  explicit ScriptedPort(CCommDriver& driver) : m_driver(driver) { m_driver.SetCommandPort(this); }
  ~ScriptedPort() override { m_driver.SetCommandPort(nullptr); }
  ScriptedPort(const ScriptedPort&) = delete;
  ScriptedPort& operator=(const ScriptedPort&) = delete;

  // The rule of requests `opcode` to `unit` (a later rule replaces it).
  void On(std::uint8_t unit, std::uint8_t opcode, Rule rule) { m_rules[Key(unit, opcode)] = std::move(rule); }
  // Replies in turn to the requests: the first to the first request, and so
  // on; the last one answers every request after it.
  void OnInTurn(std::uint8_t unit, std::uint8_t opcode, std::vector<Reply> replies) {
    auto turn = std::make_shared<std::size_t>(0);
    On(unit, opcode, [replies = std::move(replies), turn](const Bytes&) {
      const std::size_t i = std::min(*turn, replies.size() - 1);
      ++*turn;
      return std::vector<Reply>{replies[i]};
    });
  }
  // The same reply to every request.
  void OnAlways(std::uint8_t unit, std::uint8_t opcode, Reply reply) { OnInTurn(unit, opcode, {std::move(reply)}); }

  // The requests so far, as hex.
  const std::vector<std::string>& Requests() const { return m_requests; }
  int CountRequests(const std::string& hexPrefix) const {
    int n = 0;
    for (const std::string& r : m_requests) n += r.rfind(hexPrefix, 0) == 0 ? 1 : 0;
    return n;
  }
  void ClearRequests() { m_requests.clear(); }

  // CCommandPort
  int Send(const std::uint8_t* packet, int size) override {
    if (packet == nullptr || size < 3) return lres::kCommError;
    const std::uint8_t unit = packet[1];
    const std::uint8_t opcode = packet[2];
    const Bytes params(packet + 3, packet + size);
    m_requests.push_back(Hex(packet + 1, size - 1));
    const auto rule = m_rules.find(Key(unit, opcode));
    if (rule == m_rules.end()) return lres::kOk;
    for (Reply& r : rule->second(params)) m_pending[unit].push_back(std::move(r));
    return lres::kOk;
  }

  int Transact(const CDeviceCommand& command, const std::uint8_t* request, int size, std::uint8_t* reply,
               int opcode, int abortOpcode, int* replyLength) override {
    const auto unit = static_cast<std::uint8_t>(command.GetUnitAddress());
    if (request != nullptr && size > 0) Send(request, size);
    const std::uint8_t requestOpcode = request != nullptr && size > 2 ? request[2] : 0;
    std::deque<Reply>& pending = m_pending[unit];
    while (!pending.empty()) {
      const Reply r = pending.front();
      pending.pop_front();
      if (r.opcode == opcode) {
        Fill(unit, r, reply, replyLength);
        return lres::kOk;
      }
      const bool error = r.opcode == cmdtx::kOpCannotNow || r.opcode == cmdtx::kOpNoFunction;
      if (error && (request == nullptr || (!r.params.empty() && r.params[0] == requestOpcode)))
        return lres::kCannotExecute;
      if (abortOpcode != 0 && r.opcode == abortOpcode) return lres::kCommError;
      // Anything else of the unit is not for this wait: dropped.
    }
    return lres::kNoResponse;
  }

  static std::string Hex(const std::uint8_t* bytes, int count) {
    std::string out;
    char b[3];
    for (int i = 0; i < count; ++i) {
      std::snprintf(b, sizeof b, "%02X", bytes[i]);
      out += b;
    }
    return out;
  }

 private:
  static int Key(std::uint8_t unit, std::uint8_t opcode) { return unit << 8 | opcode; }

  // [R][address | reply bit][opcode][parameters], the bytes after it zero.
  static void Fill(std::uint8_t unit, const Reply& r, std::uint8_t* reply, int* replyLength) {
    std::memset(reply, 0, CDeviceCommand::kPacketBytes);
    const std::size_t n = std::min<std::size_t>(r.params.size(), CDeviceCommand::kPacketBytes - 3);
    reply[0] = static_cast<std::uint8_t>(2 + n);
    reply[1] = static_cast<std::uint8_t>(unit | unit::kReplyBit);
    reply[2] = r.opcode;
    std::memcpy(reply + 3, r.params.data(), n);
    if (replyLength != nullptr) *replyLength = reply[0];
  }

  CCommDriver& m_driver;
  std::map<int, Rule> m_rules;
  std::map<std::uint8_t, std::deque<Reply>> m_pending;
  std::vector<std::string> m_requests;
};

}  // namespace tavtest
