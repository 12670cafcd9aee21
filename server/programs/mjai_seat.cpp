#include "server/programs/mjai_seat.h"

#include "server/engine/mjai/answers.h"

namespace quillor::server {
namespace {

using namespace std::chrono_literals;
constexpr std::size_t kShownCommand = 80;

}  // namespace

MjaiSeat::MjaiSeat(int seat, const std::array<std::string, 4>& names, std::string command,
                   Hooks hooks)
    : seat_(seat), command_(std::move(command)), hooks_(std::move(hooks)), events_(seat, names) {}

MjaiSeat::~MjaiSeat() {
    if (!program_) return;
    program_->detach();
    // Ended with its game, it finishes on its own time; otherwise (the server stops) now.
    if (!over_) program_->kill();
}

std::string MjaiSeat::named() const {
    const std::string shown =
        command_.size() > kShownCommand ? command_.substr(0, kShownCommand) + "..." : command_;
    return "\"" + shown + "\"";
}

bool MjaiSeat::start(boost::asio::io_context& io, const std::filesystem::path& folder,
                     std::string& reason) {
    ChildProgram::Hooks hooks;
    hooks.line = [this](const std::string& line) { answered(line); };
    hooks.errorLine = [this](const std::string& text) {
        if (hooks_.errorLine) hooks_.errorLine(text);
    };
    hooks.failed = [this](const std::string& what) {
        if (!over_) fail(what, false);
    };
    std::string error;
    // The seat is the command's $1, as the mjai.app arena passes it to its bots.
    program_ =
        ChildProgram::start(io, command_, {std::to_string(seat_)}, folder, std::move(hooks), error);
    if (!program_) {
        failed_ = true;
        reason = named() + " could not be started: " + error;
        return false;
    }
    return true;
}

void MjaiSeat::fail(const std::string& what, bool tableKnows) {
    if (failed_) return;
    failed_ = true;
    owed_.clear();
    if (program_) {
        program_->detach();
        program_->finish(0ms);
    }
    if (hooks_.failed) hooks_.failed(named() + " " + what, tableKnows);
}

std::chrono::milliseconds MjaiSeat::write(const engine::mjai::Line& line) {
    if (program_) program_->write(line.text);
    return line.starts ? std::chrono::milliseconds(kFirstLine) : kMinimum;
}

void MjaiSeat::dealt(const engine::DealtHand& d) {
    if (!failed_) events_.dealt(d);
}
void MjaiSeat::drew(int seat, int tile) {
    if (!failed_) events_.drew(seat, tile);
}
void MjaiSeat::discarded(int seat, int tile, bool riichi) {
    if (!failed_) events_.discarded(seat, tile, riichi);
}
void MjaiSeat::called(const engine::CallMade& call) {
    if (!failed_) events_.called(call);
}

void MjaiSeat::handOver(const engine::HandOutcome& outcome) {
    if (failed_) return;
    events_.handOver(outcome);
    // The table waits for nothing of this hand any more.
    for (Question& q : owed_)
        q.moot = true;
}

void MjaiSeat::gameOver(const engine::GameOutcome& outcome) {
    if (failed_ || over_) return;
    events_.gameOver(outcome);
    for (Question& q : owed_)
        q.moot = true;
    owed_.push_back({Owed::End});
    write(events_.takeLine());
    over_ = true;
    if (program_) {
        program_->detach();
        program_->finish(kGrace);
    }
}

std::chrono::milliseconds MjaiSeat::askTurn(const engine::bots::BotView& view,
                                            const engine::bots::TurnOffer& offer) {
    if (failed_) return 0ms;
    owed_.push_back({Owed::Turn, false, view, offer, {}});
    return write(events_.takeLine());
}

std::chrono::milliseconds MjaiSeat::askCall(const engine::bots::BotView& view,
                                            const engine::bots::CallOffer& offer) {
    if (failed_) return 0ms;
    owed_.push_back({Owed::Call, false, view, {}, offer});
    return write(events_.takeLine(offer.addedKan));
}

void MjaiSeat::timedOut(std::chrono::milliseconds allowed) {
    fail("gave no answer within " + std::to_string(allowed.count() / 1000) + " s", true);
}

void MjaiSeat::answered(const std::string& line) {
    if (failed_) return;
    if (owed_.empty())
        return fail("wrote a line it was not asked for: " + line.substr(0, 120), false);
    Question q = std::move(owed_.front());
    owed_.pop_front();
    if (q.moot || q.kind == Owed::End) return;
    namespace mjai = engine::mjai;
    const mjai::Reading r = q.kind == Owed::Call ? mjai::readCallAnswer(line, q.view, q.call)
                                                 : mjai::readTurnAnswer(line, q.view, q.turn,
                                                                        q.kind == Owed::RiichiTile);
    if (!r.fault.empty()) return fail(r.fault, false);
    if (r.declaresRiichi) {
        // Its reach is told back as a line of its own, and the tile is the answer to that.
        events_.ownReach();
        q.kind = Owed::RiichiTile;
        owed_.push_front(std::move(q));
        write(events_.takeLine());
        if (hooks_.moreTime) hooks_.moreTime(kMinimum);
        return;
    }
    if (hooks_.answer) hooks_.answer(*r.action);
}

}  // namespace quillor::server
