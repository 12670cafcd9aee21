#include "server/programs/child_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/read_until.hpp>
#include <boost/asio/write.hpp>
#include <cstring>
#include <istream>

extern char** environ;

namespace quillor::server {
namespace {

using namespace std::chrono_literals;
constexpr auto kPoll = 20ms;
constexpr int kExitWait = 25;  // polls: half a second for a program that closed its output
constexpr std::size_t kShownError = 200;

std::string describe(int status) {
    if (status < 0) return "closed its output";
    if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "was ended by signal " + std::to_string(WTERMSIG(status));
    return "ended";
}

// Takes one line (without its end) from the front of the buffer.
std::string takeLine(boost::asio::streambuf& buffer, std::size_t length) {
    std::string line(length, '\0');
    std::istream(&buffer).read(line.data(), static_cast<std::streamsize>(length));
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

}  // namespace

std::shared_ptr<ChildProgram> ChildProgram::start(boost::asio::io_context& io,
                                                  const std::string& command,
                                                  const std::vector<std::string>& arguments,
                                                  const std::filesystem::path& folder, Hooks hooks,
                                                  std::string& error) {
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        for (int fd : {in[0], in[1], out[0], out[1]})
            close(fd);
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group (so that it and its children end together), no blocked signals,
    // and none of the signals the server ignores or handles.
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none, reset;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigemptyset(&reset);
    for (int s : {SIGPIPE, SIGXFSZ, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD, SIGUSR1, SIGUSR2})
        sigaddset(&reset, s);
    posix_spawnattr_setsigdefault(&attributes, &reset);
    // The arguments are the command's $1, $2, ... ($0 is "sh", which the shell's messages name).
    std::vector<std::string> words = {"/bin/sh", "-c", command};
    if (!arguments.empty()) words.push_back("sh");
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    for (int fd : {in[0], out[1], err[1]})
        close(fd);
    if (rc != 0) {
        error = std::strerror(rc);
        for (int fd : {in[1], out[0], err[0]})
            close(fd);
        return nullptr;
    }
    std::shared_ptr<ChildProgram> p(
        new ChildProgram(io, pid, in[1], out[0], err[0], std::move(hooks)));
    p->readLine();
    p->readError();
    return p;
}

ChildProgram::ChildProgram(boost::asio::io_context& io, pid_t pid, int in, int out, int err,
                           Hooks hooks)
    : pid_(pid),
      in_(io, in),
      out_(io, out),
      err_(io, err),
      graceTimer_(io),
      reapTimer_(io),
      hooks_(std::move(hooks)) {}

ChildProgram::~ChildProgram() {
    kill();
}

void ChildProgram::readLine() {
    boost::asio::async_read_until(
        out_, outBuffer_, '\n',
        [self = shared_from_this()](boost::system::error_code ec, std::size_t length) {
            if (ec == boost::asio::error::operation_aborted) return;
            if (ec == boost::asio::error::not_found) {
                self->outBuffer_.consume(self->outBuffer_.size());
                self->fail("wrote a line longer than " + std::to_string(kMaxLine) + " bytes");
                return self->kill();
            }
            if (ec) return self->outputGone("closed its output");
            const std::string line = takeLine(self->outBuffer_, length);
            if (!self->finishing_ && self->hooks_.line) {
                const auto hook = self->hooks_.line;
                hook(line);
            }
            if (self->out_.is_open()) self->readLine();
        });
}

void ChildProgram::readError() {
    boost::asio::async_read_until(
        err_, errBuffer_, '\n',
        [self = shared_from_this()](boost::system::error_code ec, std::size_t length) {
            if (ec == boost::asio::error::operation_aborted) return;
            if (ec == boost::asio::error::not_found) {
                self->errBuffer_.consume(self->errBuffer_.size());  // too long to keep
            } else if (ec) {
                boost::system::error_code ignored;
                self->err_.close(ignored);
                return;
            } else {
                std::string line = takeLine(self->errBuffer_, length);
                if (line.size() > kShownError) line = line.substr(0, kShownError) + "...";
                if (!line.empty()) self->lastError_ = line;
                if (self->hooks_.errorLine && !line.empty()) {
                    const auto hook = self->hooks_.errorLine;
                    hook(line);
                }
            }
            if (self->err_.is_open()) self->readError();
        });
}

void ChildProgram::write(const std::string& line) {
    if (!in_.is_open() || closeAfterWrites_) return;
    queue_.push_back(line + "\n");
    if (!writing_) writeNext();
}

void ChildProgram::writeNext() {
    if (queue_.empty() || !in_.is_open()) {
        writing_ = false;
        if (closeAfterWrites_) closeInput();
        return;
    }
    writing_ = true;
    boost::asio::async_write(
        in_, boost::asio::buffer(queue_.front()),
        [self = shared_from_this()](boost::system::error_code ec, std::size_t) {
            if (ec == boost::asio::error::operation_aborted) return;
            self->queue_.pop_front();
            if (ec) {
                // It stopped reading (it may have exited): the output's end tells the rest.
                self->queue_.clear();
                self->closeInput();
            }
            self->writeNext();
        });
}

void ChildProgram::closeInput() {
    boost::system::error_code ignored;
    in_.close(ignored);
}

void ChildProgram::finish(std::chrono::milliseconds grace) {
    if (finishing_ || pid_ < 0) return;
    finishing_ = true;
    hooks_ = {};
    closeAfterWrites_ = true;
    if (!writing_) closeInput();
    graceTimer_.expires_after(grace);
    graceTimer_.async_wait([self = shared_from_this()](boost::system::error_code ec) {
        if (!ec) self->kill();
    });
    reap(static_cast<int>(grace / kPoll), [](int) {});
}

void ChildProgram::outputGone(std::string what) {
    boost::system::error_code ignored;
    out_.close(ignored);
    if (finishing_) return;
    reap(kExitWait, [self = shared_from_this(), what](int status) {
        self->afterErrors(kExitWait, status < 0 ? what : describe(status));
    });
}

void ChildProgram::afterErrors(int tries, std::string what) {
    // Its last error line may still be on its way: it tells what went wrong.
    if (!err_.is_open() || tries <= 0) return fail(what);
    reapTimer_.expires_after(kPoll);
    reapTimer_.async_wait(
        [self = shared_from_this(), tries, what = std::move(what)](boost::system::error_code ec) {
            if (!ec) self->afterErrors(tries - 1, what);
        });
}

void ChildProgram::reap(int tries, std::function<void(int)> done) {
    if (pid_ < 0) return;
    siginfo_t info{};
    // Seen exited but not yet reaped, its group id is still its own: what it left running in
    // the group can be ended without touching anybody else.
    if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid_) {
        ::kill(-pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        graceTimer_.cancel();
        closeInput();
        return done(status);
    }
    if (tries <= 0) {
        kill();
        return done(-1);
    }
    reapTimer_.expires_after(kPoll);
    reapTimer_.async_wait(
        [self = shared_from_this(), tries, done = std::move(done)](boost::system::error_code ec) {
            if (!ec) self->reap(tries - 1, done);
        });
}

void ChildProgram::kill() {
    if (pid_ >= 0) {
        ::kill(-pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    boost::system::error_code ignored;
    graceTimer_.cancel();
    reapTimer_.cancel();
    in_.close(ignored);
    out_.close(ignored);
    err_.close(ignored);
}

void ChildProgram::fail(const std::string& what) {
    if (finishing_ || !hooks_.failed) return;
    const auto hook = hooks_.failed;
    hook(lastError_.empty() ? what : what + " (" + lastError_ + ")");
}

}  // namespace quillor::server
