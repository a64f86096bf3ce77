// Debian's PulseAudio as a desktop runs it, for the tests that need a sound server: a null sink as
// the default output and an anonymous socket in a scratch folder that this process's
// PULSE_SERVER names. It refuses root, so under root it runs as "nobody". Waits are bounded; the
// server ends with the object.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <unistd.h>

namespace test_support {

// Polls `condition` every 20 ms until it holds or `limit` has passed; whether it held.
template <class Condition> bool WaitFor(Condition condition, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (; !condition(); std::this_thread::sleep_for(std::chrono::milliseconds(20)))
        if (std::chrono::steady_clock::now() > end)
            return false;
    return true;
}

class SoundServer {
public:
    SoundServer() {
        char folder[] = "/tmp/tarvos-sound-XXXXXX";
        m_folder = mkdtemp(folder) ? folder : "/nonexistent";
        setenv("PULSE_SERVER", ("unix:" + m_folder + "/native").c_str(), 1);
        setenv("PULSE_COOKIE", (m_folder + "/cookie").c_str(), 1);
    }
    ~SoundServer() {
        Signal(SIGKILL);
        std::filesystem::remove_all(m_folder);
    }

    // Starts the server (again) and waits, 30 s at most, until it answers.
    bool Start() {
        const std::string &f = m_folder;
        const std::string user =
            geteuid() != 0
                ? ""
                : "chown nobody: " + f + "; setpriv --reuid=nobody --regid=nogroup --clear-groups ";
        m_pid = std::atoi(Shell(user + "env -i HOME=" + f + " XDG_RUNTIME_DIR=" + f +
                                " pulseaudio -n --daemonize=no --exit-idle-time=-1"
                                " --use-pid-file=no --disable-shm=yes --log-target=stderr"
                                " -L 'module-null-sink sink_name=tarvos_null'"
                                " -L 'module-native-protocol-unix auth-anonymous=1 socket=" +
                                f + "/native' >>" + f + "/log 2>&1 & echo $!")
                              .c_str());
        return m_pid > 0 &&
               WaitFor([this] { return !Control("info").empty(); }, std::chrono::seconds(30));
    }
    // SIGKILL kills the server as a crash or an update does; SIGSTOP freezes it, SIGCONT thaws.
    void Signal(int signal) const {
        if (m_pid > 0)
            kill(m_pid, signal);
    }
    // pactl's output on the server; empty when it failed or got no answer in 10 s.
    std::string Control(const std::string &arguments) const {
        return Shell("timeout 10 pactl " + arguments + " 2>/dev/null");
    }

private:
    static std::string Shell(const std::string &command) {
        FILE *pipe = popen(command.c_str(), "r");
        std::string out;
        char chunk[4096];
        for (size_t n; pipe && (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
            out.append(chunk, n);
        return pipe && pclose(pipe) == 0 ? out : std::string();
    }

    std::string m_folder;
    pid_t m_pid = -1;
};

} // namespace test_support
