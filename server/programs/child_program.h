#pragma once
// One outside program, run as `/bin/sh -c COMMAND` in a folder with the server's environment, in
// a process group of its own: lines go to its standard input, its standard output comes back a
// line at a time, its standard error a line at a time for the log. It is ended cleanly (input
// closed, a grace, then the whole group killed) and always reaped.

#include <sys/types.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/streambuf.hpp>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quillor::server {

class ChildProgram : public std::enable_shared_from_this<ChildProgram> {
  public:
    struct Hooks {
        std::function<void(const std::string&)> line;       // a line of its standard output
        std::function<void(const std::string&)> errorLine;  // a line of its standard error
        // It closed its output, wrote a line too long, or exited: what happened, for a person
        // ("exited with status 1", with its last error line). Not called once it is finished.
        std::function<void(const std::string&)> failed;
    };

    // Starts it with `arguments` as the command's $1, $2, ...; null (and `error` says why) when
    // even the shell cannot be started.
    static std::shared_ptr<ChildProgram> start(boost::asio::io_context& io,
                                               const std::string& command,
                                               const std::vector<std::string>& arguments,
                                               const std::filesystem::path& folder, Hooks hooks,
                                               std::string& error);
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    // Writes `line` and a newline after what is already queued.
    void write(const std::string& line);
    // Closes its input once the queued lines are written, waits up to `grace` for it to exit,
    // then kills its process group. No hook is called from now on.
    void finish(std::chrono::milliseconds grace);
    // Kills its process group now and reaps it.
    void kill();
    // No hook is called from now on (its owner is gone).
    void detach() { hooks_ = {}; }
    bool ended() const { return pid_ < 0; }
    pid_t pid() const { return pid_; }

    // The longest line it may write.
    static constexpr std::size_t kMaxLine = 1 << 20;

  private:
    ChildProgram(boost::asio::io_context& io, pid_t pid, int in, int out, int err, Hooks hooks);
    void readLine();
    void readError();
    void writeNext();
    void closeInput();
    // Its output is gone: give it a moment to exit by itself, then end it and report.
    void outputGone(std::string what);
    // Waits (polling) up to `tries` times 20 ms for it to exit; then kills what is left of its
    // group, reaps it and calls `done` with its wait status (-1 when it had not exited).
    void reap(int tries, std::function<void(int status)> done);
    // Reports `what` once its standard error is read to the end (or after `tries` polls).
    void afterErrors(int tries, std::string what);
    void fail(const std::string& what);

    pid_t pid_;
    boost::asio::posix::stream_descriptor in_, out_, err_;
    boost::asio::streambuf outBuffer_{kMaxLine}, errBuffer_{kMaxLine};
    boost::asio::steady_timer graceTimer_, reapTimer_;
    Hooks hooks_;
    std::deque<std::string> queue_;
    bool writing_ = false;
    bool closeAfterWrites_ = false;
    bool finishing_ = false;
    std::string lastError_;
};

}  // namespace quillor::server
