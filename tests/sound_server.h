// A sound server as a user's desktop runs one, for the tests that need one: Debian's PulseAudio
// with a null sink as the default output and an anonymous socket of its own in a scratch folder,
// pointed at by this process's PULSE_SERVER. It will not run as root, so under root it runs as
// the unprivileged user "nobody". Every wait is bounded; the server is ended with the object.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

class SoundServer {
public:
    static constexpr const char *kSink = "tarvos_null";

    static bool Installed() {
        return access("/usr/bin/pulseaudio", X_OK) == 0 && access("/usr/bin/pactl", X_OK) == 0;
    }

    SoundServer() {
        char folder[] = "/tmp/tarvos-sound-XXXXXX";
        if (!mkdtemp(folder))
            return;
        m_folder = folder;
        if (geteuid() == 0) {
            if (const passwd *nobody = getpwnam("nobody")) {
                m_uid = nobody->pw_uid;
                m_gid = nobody->pw_gid;
                if (chown(folder, m_uid, m_gid) != 0)
                    m_uid = 0;
            }
        }
        setenv("PULSE_SERVER", ("unix:" + Socket()).c_str(), 1);
        setenv("PULSE_COOKIE", (m_folder / "client-cookie").c_str(), 1);
    }

    ~SoundServer() {
        Kill();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    // Starts the server and waits, 30 s at most, until it answers.
    bool Start() {
        if (m_folder.empty() || (geteuid() == 0 && m_uid == 0))
            return false;
        // Everything the child needs is made before the fork: it only execs.
        const std::string home = "HOME=" + m_folder.string();
        const std::string runtime = "XDG_RUNTIME_DIR=" + m_folder.string();
        const std::string sink = std::string("module-null-sink sink_name=") + kSink;
        const std::string load = "module-native-protocol-unix auth-anonymous=1 socket=" + Socket();
        const char *argv[] = {"pulseaudio",          "-n",
                              "--daemonize=no",      "--exit-idle-time=-1",
                              "--use-pid-file=no",   "--disable-shm=yes",
                              "--log-target=stderr", "-L",
                              sink.c_str(),          "-L",
                              load.c_str(),          nullptr};
        const char *envp[] = {home.c_str(), runtime.c_str(), "PATH=/usr/bin:/bin", nullptr};
        const int log =
            open((m_folder / "server.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        const bool root = geteuid() == 0;
        m_pid = fork();
        if (m_pid == 0) {
            if (log < 0 || dup2(log, 1) < 0 || dup2(log, 2) < 0)
                _exit(125);
            if (root && (setgroups(0, nullptr) != 0 || setgid(m_gid) != 0 || setuid(m_uid) != 0))
                _exit(126);
            execve("/usr/bin/pulseaudio", const_cast<char **>(argv), const_cast<char **>(envp));
            _exit(127);
        }
        if (log >= 0)
            close(log);
        return m_pid > 0 &&
               WaitFor([this] { return !Control("info").empty(); }, std::chrono::seconds(30));
    }

    // What the server wrote, for a test that failed to start it.
    std::string Log() const {
        std::ifstream file(m_folder / "server.log");
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    // The server killed as a crash or an update kills it.
    void Kill() {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGCONT);
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    void Freeze() { kill(m_pid, SIGSTOP); }
    void Thaw() { kill(m_pid, SIGCONT); }

    // pactl against the server; its output, empty when it failed or the server did not answer.
    std::string Control(const std::string &arguments) const {
        std::string out;
        FILE *pipe = popen(("timeout 10 pactl " + arguments + " 2>/dev/null").c_str(), "r");
        if (!pipe)
            return out;
        char chunk[4096];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
            out.append(chunk, n);
        return pclose(pipe) == 0 ? out : std::string();
    }
    bool Suspend(bool on) const {
        return !Control(std::string("suspend-sink ") + kSink + (on ? " 1" : " 0") + " && echo ok")
                    .empty();
    }
    // The playback streams the server plays now, one "pactl list sink-inputs" record each.
    std::string Streams() const { return Control("list sink-inputs"); }

    // Polls `condition` every 20 ms until it holds or `limit` has passed; whether it held.
    template <class Condition, class Duration>
    static bool WaitFor(Condition condition, Duration limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

private:
    std::string Socket() const { return (m_folder / "native").string(); }

    std::filesystem::path m_folder;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    pid_t m_pid = -1;
};

} // namespace test_support
