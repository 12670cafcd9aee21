#include "login.h"

#include "text.h"

namespace quillor::server {

namespace {

bool usableLoginText(const std::string& text) {
    if (text.empty() || !fitsCodePageWidth(text, 16)) return false;
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

}  // namespace

void LoginService::refuse(const std::shared_ptr<ClientLink>& link,
                          const std::function<void(int32_t)>& done) {
    link->send(loginReplyFrame(nullptr));
    done(0);
}

std::string LoginService::freeNickname(const std::string& loginId) const {
    if (!store_.findByNickname(loginId)) return loginId;
    for (int n = 2; n < 1000; ++n) {
        std::string suffix = "_" + std::to_string(n);
        std::string base = loginId;
        while (!base.empty() && !fitsCodePageWidth(base + suffix, 16)) {
            // Drop the last whole UTF-8 character.
            while (!base.empty() && (static_cast<unsigned char>(base.back()) & 0xC0) == 0x80)
                base.pop_back();
            if (!base.empty()) base.pop_back();
        }
        if (!store_.findByNickname(base + suffix)) return base + suffix;
    }
    return {};
}

void LoginService::login(std::shared_ptr<ClientLink> link, quillor::MessageReader& request,
                         std::function<void(int32_t)> done) {
    std::string loginId = trimField(request.readText(16));
    std::string password = trimField(request.readText(16));
    request.readByte();
    int32_t head = request.readInt32();
    if (!usableLoginText(loginId) || !usableLoginText(password)) {
        log_.info("login refused: unusable login id or password");
        refuse(link, done);
        return;
    }
    std::weak_ptr<ClientLink> weak = link;
    auto account = store_.findByLogin(loginId);
    if (!account && open_) {
        hasher_.hash(password, [this, weak, loginId, head, done](std::optional<std::string> hash) {
            auto link = weak.lock();
            if (!link || !link->isOpen()) return;
            Account created;
            created.loginId = loginId;
            created.nickname = freeNickname(loginId);
            if (!hash || created.nickname.empty() ||
                store_.createAccount((created.passwordHash = *hash, created)) !=
                    CreateResult::created) {
                log_.info("login refused: could not create an account for a new login id");
                refuse(link, done);
                return;
            }
            log_.info("new account ", created.userId, " created at its first login");
            lobby_.admit(link, created, head);
            done(created.userId);
        });
        return;
    }
    std::string hash = account ? account->passwordHash : std::string();
    hasher_.verify(hash, password, [this, weak, loginId, head, done](bool ok) {
        auto link = weak.lock();
        if (!link || !link->isOpen()) return;
        // Read again: the account may have changed while the hash was being checked.
        auto current = ok ? store_.findByLogin(loginId) : std::nullopt;
        if (!current) {
            log_.info("login refused for a wrong password or unknown login id");
            refuse(link, done);
            return;
        }
        lobby_.admit(link, *current, head);
        done(current->userId);
    });
}

}  // namespace quillor::server
