#pragma once
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A Unix stream socket in the file system that hands each line its peers write (without its
// line end) to a callback, on the Qt event loop of the thread that made it. Only the user who
// made it may connect (mode 0700). It keeps at most maxPeers peers at once (a later one is
// closed at once) and drops a peer that writes nothing for idleMs, so that peers left open
// cannot pile up. Closing removes the socket file.
class LocalLineServer {
public:
    explicit LocalLineServer(std::function<void(const std::string& line)> onLine, int idleMs = 10000,
                             size_t maxPeers = 8);
    ~LocalLineServer();
    LocalLineServer(const LocalLineServer&) = delete;
    LocalLineServer& operator=(const LocalLineServer&) = delete;

    // Replaces a socket file already at path (left by a crashed instance). False where the
    // socket cannot be made, e.g. a path longer than a socket address holds.
    bool listen(const std::string& path);
    void close();

private:
    struct Peer {
        int fd = -1;
        std::string pending;  // bytes after the last whole line
        std::unique_ptr<QSocketNotifier> readable;
        std::chrono::steady_clock::time_point lastHeard;
    };
    void acceptPeers();
    void readPeer(int fd);
    void dropPeer(int fd);
    void dropIdlePeers();

    std::function<void(const std::string&)> onLine_;
    std::chrono::milliseconds idle_;
    size_t maxPeers_;
    QTimer idleCheck_;
    std::string path_;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> acceptable_;
    std::vector<Peer> peers_;
};

// Connects to a LocalLineServer's socket; -1 where none listens there. Connecting and
// writing wait at most timeoutMs each.
int ConnectLocalLineServer(const std::string& path, int timeoutMs);
// Writes one line; false where the peer is gone or did not take it in time.
bool SendLine(int fd, const std::string& line);

}  // namespace platform
