/*
 * Answers POSTs with one scripted status and body and records what was sent. The handler runs on
 * the HTTP server's threads while the test calls the accessors, so both sides take the mutex and
 * the accessors return copies.
 */
#include "link/tests/ScriptedAccountService.h"

namespace LinkTest {

// server_ is declared last, so the mutex and the lists the handler uses exist before the server
// does and outlive it.
ScriptedAccountService::ScriptedAccountService()
    : server_([this](httplib::Server& server) {
          auto handler = [this](const httplib::Request& request, httplib::Response& response) {
              // One lock covers all three lists, so an index names the same request in each.
              std::lock_guard lock(mutex_);
              paths_.push_back(request.path);
              bodies_.push_back(request.body);
              types_.push_back(request.get_header_value("Content-Type"));
              response.status = status_;
              response.set_content(reply_, "application/json");
          };
          for (const char* path :
               {"/user/login", "/user/register", "/user/login/device", "/user/login/fb", "/user/link-fb"}) {
              server.Post(path, handler);
          }
      }) {}

// Status and body change together and apply to every later request until the next call.
void ScriptedAccountService::Reply(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    reply_ = std::move(body);
}

std::vector<std::pair<std::string, std::string>> ScriptedAccountService::Requests() const {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<std::string, std::string>> out;
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        out.emplace_back(paths_[i], bodies_[i]);
    }
    return out;
}

std::vector<std::string> ScriptedAccountService::Paths() const {
    std::lock_guard lock(mutex_);
    return paths_;
}

std::vector<std::string> ScriptedAccountService::Bodies() const {
    std::lock_guard lock(mutex_);
    return bodies_;
}

std::vector<std::string> ScriptedAccountService::Types() const {
    std::lock_guard lock(mutex_);
    return types_;
}

} // namespace LinkTest
