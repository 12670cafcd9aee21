#include "server/accounts/login.h"

#include "server/base/delay.h"
#include "server/base/text.h"

namespace quillor::server {

namespace {

bool usableLoginText(const std::string& text) {
    if (text.empty() || !fitsCodePageWidth(text, 16)) return false;
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

// The login id itself when it is free as a nickname, otherwise the first free "id_N"; empty when
// none is.
std::string freeNickname(const Store& store, const std::string& loginId) {
    if (!store.findByNickname(loginId)) return loginId;
    for (int n = 2; n < 1000; ++n) {
        std::string suffix = "_" + std::to_string(n);
        std::string base = loginId;
        while (!base.empty() && !fitsCodePageWidth(base + suffix, 16)) {
            // Drop the last whole UTF-8 character.
            while (!base.empty() && (static_cast<unsigned char>(base.back()) & 0xC0) == 0x80)
                base.pop_back();
            if (!base.empty()) base.pop_back();
        }
        if (!store.findByNickname(base + suffix)) return base + suffix;
    }
    return {};
}

}  // namespace

struct LoginService::Attempt {
    std::weak_ptr<ClientLink> link;
    HashAsker asker;
    std::string loginId;
    std::string password;
    int32_t head = 0;
    std::function<void(int32_t)> done;

    // The link, while the asker still waits for the answer.
    std::shared_ptr<ClientLink> waiting() const {
        auto l = link.lock();
        return l && l->isOpen() && (!asker.stillWaiting || asker.stillWaiting()) ? l : nullptr;
    }
};

void LoginService::refuse(const Attempt& attempt, const char* why) {
    auto link = attempt.waiting();
    if (!link) return;
    parts_.log.info("login refused: ", why);
    link->send(loginReplyFrame(nullptr));
    attempt.done(0);
}

void LoginService::admit(std::shared_ptr<Attempt> attempt, Account account) {
    if (!sessions_) return enter(*attempt, std::move(account));
    if (!attempt->waiting()) return;
    int32_t userId = account.userId;
    sessions_->claim(userId, [this, attempt, account = std::move(account)](bool claimed) {
        if (!claimed) return refuse(*attempt, "the session could not be claimed");
        enter(*attempt, account);
    });
}

void LoginService::enter(const Attempt& attempt, Account account) {
    auto link = attempt.waiting();
    if (!link) return;
    // A game written to the records later than it ended has the newer points.
    account.points = records_.pointsWithWaiting(account.userId, account.points);
    lobby_.admit(link, account, attempt.head);
    attempt.done(account.userId);
}

void LoginService::login(std::shared_ptr<ClientLink> link, const HashAsker& asker,
                         quillor::MessageReader& request, std::function<void(int32_t)> done) {
    auto attempt = std::make_shared<Attempt>();
    attempt->link = link;
    attempt->asker = asker;
    attempt->loginId = trimField(request.readText(16));
    attempt->password = trimField(request.readText(16));
    request.readByte();
    attempt->head = request.readInt32();
    attempt->done = std::move(done);
    if (!usableLoginText(attempt->loginId) || !usableLoginText(attempt->password))
        return refuse(*attempt, "unusable login id or password");
    parts_.store.run<std::optional<Account>>(
        {"look up a login id"},
        [loginId = attempt->loginId](Store& store) { return store.findByLogin(loginId); },
        [this, attempt](std::optional<std::optional<Account>> found) {
            if (!found) return refuse(*attempt, "the database failed");
            if (!*found && open_) return create(attempt);
            check(attempt, *found ? (*found)->passwordHash : std::string());
        });
}

void LoginService::create(std::shared_ptr<Attempt> attempt) {
    bool queued = parts_.hasher.hash(
        attempt->asker, attempt->password, [this, attempt](std::optional<std::string> hash) {
            if (!hash) return refuse(*attempt, "the password could not be hashed");
            if (!attempt->waiting()) return;
            // The same new login id may arrive at another process at the same moment: the
            // loser of that race checks the password against the account the winner made.
            struct Created {
                std::optional<Account> account;
                std::optional<std::string> takenHash;
            };
            parts_.store.run<Created>(
                {"create an account"},
                [loginId = attempt->loginId, hash = *hash](Store& store) {
                    Account account;
                    account.loginId = loginId;
                    account.passwordHash = hash;
                    // A nickname taken between the look-up and the insert: the next free one.
                    for (int tries = 0; tries < 3; ++tries) {
                        account.nickname = freeNickname(store, loginId);
                        if (account.nickname.empty()) return Created{};
                        switch (store.createAccount(account)) {
                            case CreateResult::created:
                                return Created{account, std::nullopt};
                            case CreateResult::loginTaken:
                                if (auto taken = store.findByLogin(loginId))
                                    return Created{std::nullopt, taken->passwordHash};
                                return Created{};
                            case CreateResult::nicknameTaken:
                                continue;
                        }
                    }
                    return Created{};
                },
                [this, attempt](std::optional<Created> created) {
                    if (created && created->takenHash)
                        return check(attempt, std::move(*created->takenHash));
                    if (!created || !created->account)
                        return refuse(*attempt, "could not create an account for a new login id");
                    parts_.log.info("new account ", created->account->userId,
                                    " created at its first login");
                    admit(attempt, *created->account);
                });
        });
    if (!queued) refuse(*attempt, "too many password checks waiting");
}

void LoginService::check(std::shared_ptr<Attempt> attempt, std::string hash) {
    auto wait =
        parts_.throttle.begin(attempt->loginId, attempt->asker.source, LoginThrottle::Clock::now());
    runAfter(parts_.home, wait, [this, attempt, hash = std::move(hash)]() mutable {
        if (!attempt->waiting()) return;
        bool queued = parts_.hasher.verify(
            attempt->asker, std::move(hash), attempt->password, [this, attempt](bool ok) {
                if (!ok) return refuse(*attempt, "wrong password or unknown login id");
                parts_.throttle.succeeded(attempt->loginId, attempt->asker.source);
                // Read again: the account may have changed while the hash was being checked.
                parts_.store.run<std::optional<Account>>(
                    {"look up a login id"},
                    [loginId = attempt->loginId](Store& store) {
                        return store.findByLogin(loginId);
                    },
                    [this, attempt](std::optional<std::optional<Account>> current) {
                        if (!current || !*current)
                            return refuse(*attempt, "the account could not be read");
                        admit(attempt, **current);
                    });
            });
        if (!queued) refuse(*attempt, "too many password checks waiting");
    });
}

}  // namespace quillor::server
