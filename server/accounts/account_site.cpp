#include "server/accounts/account_site.h"

#include <sodium.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "server/base/delay.h"
#include "server/base/text.h"
#include "server/lobby/replies.h"

namespace quillor::server {

namespace {

namespace fs = std::filesystem;

std::string pathOf(const std::string& target) {
    std::string path = target;
    if (path.rfind("http://", 0) == 0) {
        auto slash = path.find('/', 7);
        path = slash == std::string::npos ? "/" : path.substr(slash);
    }
    auto query = path.find('?');
    if (query != std::string::npos) path.resize(query);
    return path;
}

std::string page(const std::string& title, const std::string& content) {
    return "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\"><title>" +
           htmlEscape(title) +
           "</title><style>body{font-family:sans-serif;max-width:40em;margin:2em auto}"
           "label{display:block;margin:.6em 0}.error{color:#b00}</style></head><body><h1>" +
           htmlEscape(title) + "</h1>\n" + content +
           "\n<p><a href=\"/\">トップ</a></p></body></html>\n";
}

HttpAnswer htmlAnswer(unsigned status, const std::string& title, const std::string& content) {
    return {status, "text/html; charset=utf-8", page(title, content)};
}

std::string field(const std::map<std::string, std::string>& form, const std::string& name) {
    auto it = form.find(name);
    return it == form.end() ? std::string() : it->second;
}

std::string input(const std::string& label, const std::string& name, const std::string& type,
                  const std::string& value = {}) {
    return "<label>" + htmlEscape(label) + " <input type=\"" + type + "\" name=\"" + name +
           "\" value=\"" + htmlEscape(value) + "\"></label>\n";
}

std::string errorList(const std::vector<std::string>& errors) {
    std::string out = "<ul class=\"error\">";
    for (const auto& e : errors)
        out += "<li>" + htmlEscape(e) + "</li>";
    return out + "</ul>\n";
}

// A value typed into a form: code page 932 only, at most `width` bytes there, no control
// characters and no spaces at either end (the wire pads with spaces).
void checkText(std::vector<std::string>& errors, const std::string& label, const std::string& value,
               std::size_t width, std::size_t minChars, bool required) {
    if (value.empty()) {
        if (required) errors.push_back(label + "を入力してください。");
        return;
    }
    bool control = std::any_of(value.begin(), value.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
    if (control || trimField(value) != value) {
        errors.push_back(label + "に使えない文字が含まれています。");
        return;
    }
    if (!fitsCodePageWidth(value, width)) {
        errors.push_back(label + "は" + std::to_string(width) + "バイト（全角" +
                         std::to_string(width / 2) + "文字）以内の、" +
                         "シフトJISで表せる文字で入力してください。");
        return;
    }
    std::size_t chars = 0;
    for (unsigned char c : value)
        chars += (c & 0xC0) != 0x80;
    if (chars < minChars)
        errors.push_back(label + "は" + std::to_string(minChars) + "文字以上にしてください。");
}

void checkEmail(std::vector<std::string>& errors, const std::string& email) {
    checkText(errors, "メールアドレス", email, 64, 0, false);
    if (!email.empty() &&
        (email.find('@') == std::string::npos || email.find(' ') != std::string::npos))
        errors.push_back("メールアドレスの形式が正しくありません。");
}

std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string randomPassword() {
    static constexpr char kAlphabet[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string out;
    for (int i = 0; i < 10; ++i)
        out += kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)];
    return out;
}

std::string registerForm(const std::map<std::string, std::string>& form) {
    return "<form method=\"post\" action=\"/register\">\n" +
           input("ログインID（16バイト以内）", "login_id", "text", field(form, "login_id")) +
           input("パスワード（4文字以上、16バイト以内）", "password", "password") +
           input("パスワード（確認）", "password2", "password") +
           input("ニックネーム（16バイト以内）", "nickname", "text", field(form, "nickname")) +
           input("メールアドレス（64バイト以内）", "email", "email", field(form, "email")) +
           "<button type=\"submit\">登録</button></form>";
}

std::string reissueForm(const std::map<std::string, std::string>& form) {
    return "<p>登録したメールアドレスを入力すると、新しいパスワードを発行します。</p>\n"
           "<form method=\"post\" action=\"/password\">\n" +
           input("ログインID", "login_id", "text", field(form, "login_id")) +
           input("メールアドレス", "email", "email", field(form, "email")) +
           "<button type=\"submit\">再発行</button></form>";
}

std::string modifyForm(const std::map<std::string, std::string>& form) {
    return "<p>変更しない項目は空欄のままにしてください。</p>\n"
           "<form method=\"post\" action=\"/modify\">\n" +
           input("ログインID", "login_id", "text", field(form, "login_id")) +
           input("現在のパスワード", "password", "password") +
           input("新しいニックネーム", "nickname", "text", field(form, "nickname")) +
           input("新しいメールアドレス", "email", "email", field(form, "email")) +
           input("新しいパスワード", "new_password", "password") +
           input("新しいパスワード（確認）", "new_password2", "password") +
           "<button type=\"submit\">変更</button></form>";
}

const char* const kRegisterTitle = "新規登録";
const char* const kReissueTitle = "パスワード再発行";
const char* const kModifyTitle = "登録情報の変更";

std::string reissuedText(const std::string& fresh) {
    return "<p>新しいパスワードは <strong><code>" + htmlEscape(fresh) +
           "</code></strong> です。"
           "この画面を閉じると二度と表示されません。"
           "ログイン後、登録情報の変更から好きなパスワードに変えてください。</p>";
}

HttpAnswer wrongPassword(const std::map<std::string, std::string>& form) {
    return htmlAnswer(403, kModifyTitle,
                      errorList({"ログインIDまたはパスワードが違います。"}) + modifyForm(form));
}

HttpAnswer nicknameTaken(const std::map<std::string, std::string>& form) {
    return htmlAnswer(400, kModifyTitle,
                      errorList({"このニックネームは既に使われています。"}) + modifyForm(form));
}

// The database could not do what the page asked.
HttpAnswer unavailable(const std::string& title) {
    return htmlAnswer(500, title,
                      "<p class=\"error\">ただいま処理できません。"
                      "しばらくしてからもう一度お試しください。</p>");
}

// Too many password checks wait already.
HttpAnswer crowded(const std::string& title) {
    return htmlAnswer(503, title,
                      "<p class=\"error\">ただいま混み合っています。"
                      "しばらくしてからもう一度お試しください。</p>");
}

}  // namespace

std::string rulesHtml(const RuleOptions& rules) {
    std::string yakuman = rules.multipleYakuman == YakumanStacking::Added
                              ? "複合した役満はその数だけ数えます（ダブル役満あり）"
                              : "役満が複合しても一つの役満です（ダブル役満なし）";
    std::string renhou;
    switch (rules.renhou) {
        case RenhouValue::None:
            renhou = "人和はありません（ほかに役がなければ和了れません）";
            break;
        case RenhouValue::Mangan:
            renhou = "人和は満貫です（役とドラで満貫を超える時はその点数。ドラだけでは超えません）";
            break;
        case RenhouValue::Yakuman:
            renhou = "人和は役満です";
            break;
    }
    return "<ul><li>東風戦（東場のみ）。東場終了時に30,000点以上の人がいなければ南場に続きます。"
           "誰かの点数が0点を下回った時点で終了します。</li>"
           "<li>赤ドラなし、喰いタンあり。数え役満なし（11翻以上は三倍満）。" +
           yakuman +
           "。</li>"
           "<li>和了形の読み方が何通りもある時は、最も高くなる読み方で数えます"
           "（点数、次に翻数、次に符の多いもの）。和了牌がどの面子を完成させたかも読み方のうちです"
           "（例: 暗刻と順子のどちらにも取れるロン牌で、三暗刻になる読み方）。</li>"
           "<li>小三元の三元牌の刻子はそれぞれ役牌としても数えます。"
           "七対子で么九牌だけの手は混老頭です。</li>"
           "<li>ドラ表示牌は一枚ずつ数えます。同じ牌を二枚の表示牌が示せば、"
           "鳴いた牌も含めて二倍です。裏ドラも同じです。</li>"
           "<li>ピンフツモは20符、七対子は25符。符はいつも10符単位に切り上げます"
           "（122符は130符）。連風牌の雀頭は" +
           std::to_string(rules.doubleWindPairFu) +
           "符です。</li>"
           "<li>天和は親の、地和は子の第一ツモでの和了で、どちらもそれまでに鳴き"
           "（暗槓を含む）がない時だけです。" +
           renhou +
           "。嶺上開花は海底摸月と複合しません。フリテンは七対子・国士無双にも適用します。</li>"
           "<li>誤ロン・誤ツモ（役なし・フリテンを含む）は満貫払いの罰符（チョンボ）。</li>"
           "<li>流局時はノーテン罰符3,000点。四槓散了・四家立直・四風連打は途中流局。</li>"
           "<li>鳴きの優先順位はロン、ポン・カン、チーの順。ダブロンはなく頭ハネです。</li></ul>";
}

std::optional<fs::path> imageDataPath(const fs::path& root, const std::string& relative) {
    auto allowedName = [](const std::string& name) {
        if (name.empty() || name.size() > 64 || name.front() == '.') return false;
        return std::all_of(name.begin(), name.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '.' || c == '_' || c == '-';
        });
    };
    std::error_code ec;
    fs::path base = fs::canonical(root, ec);
    if (ec) return std::nullopt;
    fs::path wanted;
    if (relative == "bg.conf" || relative == "head.csv" || relative == "banner.gif" ||
        relative == "banner_s.gif") {
        wanted = base / relative;
    } else {
        auto slash = relative.find('/');
        if (slash == std::string::npos) return std::nullopt;
        std::string folder = relative.substr(0, slash), name = relative.substr(slash + 1);
        if ((folder != "bg" && folder != "head") || !allowedName(name)) return std::nullopt;
        wanted = base / folder / name;
    }
    // No link may redirect the name, not even to another file of the folder.
    fs::path real = fs::weakly_canonical(wanted, ec);
    if (ec || real != wanted || !fs::is_regular_file(real, ec)) return std::nullopt;
    return real;
}

HttpAnswer AccountSite::imageFile(const std::string& relative) const {
    auto path = imageDataPath(imageRoot_, relative);
    if (!path) return {404, "text/plain; charset=utf-8", "not found\n"};
    std::ifstream in(*path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string type = relative.ends_with(".gif")   ? "image/gif"
                       : relative.ends_with(".png") ? "image/png"
                       : relative.ends_with(".jpg") ? "image/jpeg"
                                                    : "text/plain; charset=Shift_JIS";
    return {200, type, bytes.str()};
}

void AccountSite::handle(const HttpQuery& query, std::function<void(HttpAnswer)> done) {
    std::string path = pathOf(query.target);
    if (path == "/mjservlet/mjsrv") {
        if (query.method != "POST") return done({405, "text/plain", "POST only\n"});
        auto answer = [this, selfHost = query.selfHost, done](const ServerConfig& config) {
            Frame welcome = welcomeFrame(config, selfHost, gamePort_);
            done({200, "application/octet-stream", std::string(welcome.begin(), welcome.end())});
        };
        if (!directory_) return answer(config_);
        return directory_->list([this, answer](std::vector<ServerListEntry> servers) {
            ServerConfig config = config_;
            config.servers = std::move(servers);
            // The client reads no more than the first 1024 bytes of the answer.
            std::size_t listed = config.servers.size();
            while (!config.servers.empty() && welcomeFrame(config, "", 0).size() > 1024)
                config.servers.pop_back();
            if (config.servers.size() < listed)
                parts_.log.warn(listed - config.servers.size(),
                                " game server(s) left out of the server list: the client reads "
                                "at most 1024 bytes of it");
            answer(config);
        });
    }
    if (path.rfind("/data/", 0) == 0) {
        if (query.method != "GET" && query.method != "HEAD") return done({405, "text/plain", ""});
        auto relative = urlDecode(path.substr(6), false);
        if (!relative) return done({400, "text/plain", "bad path\n"});
        // Clients join their base address ending in "/" and the name with another "/".
        relative->erase(0, relative->find_first_not_of('/'));
        return done(imageFile(*relative));
    }
    auto form = query.method == "POST" ? parseForm(query.body) : Form{};
    if (path == "/" || path == "/index.html") {
        return done(htmlAnswer(200, "Quillor",
                               "<ul><li><a href=\"/register\">新規登録</a></li>"
                               "<li><a href=\"/password\">パスワード再発行</a></li>"
                               "<li><a href=\"/modify\">登録情報の変更</a></li>"
                               "<li><a href=\"/rules\">ルール</a></li></ul>"));
    }
    if (path == "/rules") return done(htmlAnswer(200, "ルール", rulesHtml(config_.rules)));
    if (path == "/register") {
        if (query.method == "POST") return registration(query.asker, form, std::move(done));
        return done(htmlAnswer(200, kRegisterTitle, registerForm(form)));
    }
    if (path == "/password") {
        if (query.method == "POST") return reissue(query.asker, form, std::move(done));
        return done(htmlAnswer(200, kReissueTitle, reissueForm(form)));
    }
    if (path == "/modify") {
        if (query.method == "POST") return modify(query.asker, form, std::move(done));
        return done(htmlAnswer(200, kModifyTitle, modifyForm(form)));
    }
    done(htmlAnswer(404, "ページがありません", "<p>お探しのページは見つかりませんでした。</p>"));
}

void AccountSite::registration(const HashAsker& asker, const Form& form, Done done) {
    std::vector<std::string> errors;
    std::string loginId = field(form, "login_id"), password = field(form, "password"),
                nickname = field(form, "nickname"), email = field(form, "email");
    checkText(errors, "ログインID", loginId, 16, 1, true);
    checkText(errors, "パスワード", password, 16, 4, true);
    if (password != field(form, "password2"))
        errors.push_back("確認用のパスワードが一致しません。");
    checkText(errors, "ニックネーム", nickname, 16, 1, true);
    checkEmail(errors, email);
    if (!errors.empty())
        return done(htmlAnswer(400, kRegisterTitle, errorList(errors) + registerForm(form)));
    auto refused = [form](CreateResult why) {
        return htmlAnswer(400, kRegisterTitle,
                          errorList({why == CreateResult::nicknameTaken
                                         ? "このニックネームは既に使われています。"
                                         : "このログインIDは既に使われています。"}) +
                              registerForm(form));
    };
    Account account;
    account.loginId = loginId;
    account.nickname = nickname;
    account.email = email;
    // Taken names are told before the password is hashed; the insert checks them again.
    parts_.store.run<CreateResult>(
        {"check a registration"},
        [account](Store& store) {
            return store.findByLogin(account.loginId)       ? CreateResult::loginTaken
                   : store.findByNickname(account.nickname) ? CreateResult::nicknameTaken
                                                            : CreateResult::created;
        },
        [this, asker, password, account, refused, done](std::optional<CreateResult> free) {
            if (!free) return done(unavailable(kRegisterTitle));
            if (*free != CreateResult::created) return done(refused(*free));
            bool queued = parts_.hasher.hash(
                asker, password,
                [this, account, refused, done](std::optional<std::string> hash) mutable {
                    if (!hash) return done(unavailable(kRegisterTitle));
                    account.passwordHash = *hash;
                    parts_.store.run<std::pair<CreateResult, int32_t>>(
                        {"create an account"},
                        [account](Store& store) mutable {
                            CreateResult result = store.createAccount(account);
                            return std::make_pair(result, account.userId);
                        },
                        [this, nickname = account.nickname, refused,
                         done](std::optional<std::pair<CreateResult, int32_t>> created) {
                            if (!created) return done(unavailable(kRegisterTitle));
                            // A name may have been taken since the check.
                            if (created->first != CreateResult::created)
                                return done(refused(created->first));
                            parts_.log.info("account ", created->second, " registered");
                            done(htmlAnswer(
                                200, "登録完了",
                                "<p>" + htmlEscape(nickname) +
                                    " さんのアカウントを登録しました。"
                                    "ゲームのログイン画面からログインしてください。</p>"));
                        });
                });
            if (!queued) done(crowded(kRegisterTitle));
        });
}

void AccountSite::reissue(const HashAsker& asker, const Form& form, Done done) {
    std::string loginId = field(form, "login_id"), email = field(form, "email");
    auto noMatch =
        htmlAnswer(400, kReissueTitle,
                   errorList({"ログインIDとメールアドレスが一致するアカウントがありません。"}) +
                       reissueForm(form));
    if (loginId.empty() || email.empty()) return done(noMatch);
    parts_.store.run<std::optional<Account>>(
        {"look up a login id"}, [loginId](Store& store) { return store.findByLogin(loginId); },
        [this, asker, email, noMatch, done](std::optional<std::optional<Account>> found) {
            if (!found) return done(unavailable(kReissueTitle));
            const auto& account = *found;
            if (!account || account->email.empty() || lower(account->email) != lower(email))
                return done(noMatch);
            std::string fresh = randomPassword();
            int32_t userId = account->userId;
            bool queued = parts_.hasher.hash(
                asker, fresh, [this, userId, fresh, done](std::optional<std::string> hash) {
                    if (!hash) return done(unavailable(kReissueTitle));
                    parts_.store.run<bool>(
                        {"reissue a password"},
                        [userId, hash = *hash](Store& store) {
                            return store.updatePasswordHash(userId, hash);
                        },
                        [this, userId, fresh, done](std::optional<bool> updated) {
                            if (!updated || !*updated) return done(unavailable(kReissueTitle));
                            parts_.log.info("password of account ", userId, " reissued");
                            done(htmlAnswer(200, kReissueTitle, reissuedText(fresh)));
                        });
                });
            if (!queued) done(crowded(kReissueTitle));
        });
}

void AccountSite::modify(const HashAsker& asker, const Form& form, Done done) {
    std::vector<std::string> errors;
    std::string loginId = field(form, "login_id"), password = field(form, "password"),
                nickname = field(form, "nickname"), fresh = field(form, "new_password");
    checkText(errors, "ニックネーム", nickname, 16, 1, false);
    checkEmail(errors, field(form, "email"));
    checkText(errors, "新しいパスワード", fresh, 16, 4, false);
    if (fresh != field(form, "new_password2"))
        errors.push_back("確認用のパスワードが一致しません。");
    if (!errors.empty())
        return done(htmlAnswer(400, kModifyTitle, errorList(errors) + modifyForm(form)));
    struct Found {
        std::optional<Account> account;
        bool nicknameTaken = false;
    };
    parts_.store.run<Found>(
        {"look up a login id"},
        [loginId, nickname](Store& store) {
            Found found;
            if (!loginId.empty()) found.account = store.findByLogin(loginId);
            found.nicknameTaken = !nickname.empty() && found.account &&
                                  nickname != found.account->nickname &&
                                  store.findByNickname(nickname);
            return found;
        },
        [this, asker, loginId, password, form, done](std::optional<Found> found) {
            if (!found) return done(unavailable(kModifyTitle));
            if (found->nicknameTaken) return done(nicknameTaken(form));
            std::string hash = found->account ? found->account->passwordHash : std::string();
            auto wait = parts_.throttle.begin(loginId, asker.source, LoginThrottle::Clock::now());
            runAfter(parts_.home, wait, [this, asker, loginId, password, hash, form, done] {
                if (asker.stillWaiting && !asker.stillWaiting()) return;
                bool queued = parts_.hasher.verify(
                    asker, hash, password, [this, asker, loginId, form, done](bool ok) {
                        if (!ok) return done(wrongPassword(form));
                        parts_.throttle.succeeded(loginId, asker.source);
                        change(asker, form, done);
                    });
                if (!queued) done(crowded(kModifyTitle));
            });
        });
}

// After the password has been checked: a new password is hashed first, then the account changed.
void AccountSite::change(const HashAsker& asker, const Form& form, Done done) {
    enum class Outcome { changed, gone, nicknameTaken };
    struct Changed {
        Outcome outcome;
        int32_t userId;
    };
    auto apply = [this, form, done](std::optional<std::string> newHash) {
        parts_.store.run<Changed>(
            {"change an account"},
            [form, newHash](Store& store) {
                auto account = store.findByLogin(field(form, "login_id"));
                if (!account) return Changed{Outcome::gone, 0};
                std::string nickname = field(form, "nickname"), email = field(form, "email");
                if (!store.updateProfile(account->userId,
                                         nickname.empty() ? account->nickname : nickname,
                                         email.empty() ? account->email : email))
                    return Changed{Outcome::nicknameTaken, account->userId};
                if (newHash) store.updatePasswordHash(account->userId, *newHash);
                return Changed{Outcome::changed, account->userId};
            },
            [this, form, done](std::optional<Changed> changed) {
                if (!changed) return done(unavailable(kModifyTitle));
                if (changed->outcome == Outcome::gone) return done(wrongPassword(form));
                if (changed->outcome == Outcome::nicknameTaken) return done(nicknameTaken(form));
                parts_.log.info("account ", changed->userId, " changed");
                done(htmlAnswer(200, kModifyTitle,
                                "<p>登録情報を変更しました。次回のログインから有効です。</p>"));
            });
    };
    std::string fresh = field(form, "new_password");
    if (fresh.empty()) return apply(std::nullopt);
    bool queued = parts_.hasher.hash(asker, fresh, [apply, done](std::optional<std::string> hash) {
        if (!hash) return done(unavailable(kModifyTitle));
        apply(hash);
    });
    if (!queued) done(crowded(kModifyTitle));
}

}  // namespace quillor::server
