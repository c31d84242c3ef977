/*
 * Runs a Unix-socket line server on the Qt event loop. listen binds a non-blocking socket and
 * watches it with a notifier that calls acceptPeers. Each accepted peer gets its own read notifier
 * that calls readPeer, which collects bytes into whole lines for onLine_. A timer, started on each
 * accept, runs dropIdlePeers and stops once no peers remain. ConnectLocalLineServer and SendLine
 * are the client side; they block, bounded by a send time-out.
 */
#include "platform/linux/local_line_server.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {
// Zeroes the address first. It refuses an empty path, or one whose bytes plus the terminating NUL
// copied below would not fit in sun_path.
bool SocketAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}
}  // namespace

LocalLineServer::LocalLineServer(std::function<void(const std::string&)> onLine, int idleMs, size_t maxPeers)
    : onLine_(std::move(onLine)), idle_(idleMs), maxPeers_(maxPeers) {
    // Checks four times per idle period, but never more often than every 50 ms. With the default
    // 10000 ms it checks every 2500 ms, so a silent peer is dropped between 10 and 12.5 s after it
    // was last heard.
    idleCheck_.setInterval(std::max(idleMs / 4, 50));
    QObject::connect(&idleCheck_, &QTimer::timeout, [this] { dropIdlePeers(); });
}

LocalLineServer::~LocalLineServer() { close(); }

bool LocalLineServer::listen(const std::string& path) {
    // A repeated listen, as after a title change, first drops the old socket, its peers and its
    // file.
    close();
    sockaddr_un address;
    if (!SocketAddress(path, address)) return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    // Without removing a file left at the path, bind would fail because the address is in use.
    unlink(path.c_str());
    // The socket file is made with the user's rights only: no other user may ask this
    // instance to do anything.
    const mode_t mask = umask(0077);
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    // The process mask is restored at once, so files made later keep their usual modes.
    umask(mask);
    if (!bound || ::listen(fd, 8) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    path_ = path;
    acceptable_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(acceptable_.get(), &QSocketNotifier::activated, [this] { acceptPeers(); });
    return true;
}

void LocalLineServer::close() {
    for (Peer& p : peers_) {
        p.readable.reset();  // before its descriptor closes
        ::close(p.fd);
    }
    peers_.clear();
    idleCheck_.stop();
    acceptable_.reset();
    if (fd_ >= 0) {
        ::close(fd_);
        unlink(path_.c_str());
        fd_ = -1;
    }
}

void LocalLineServer::acceptPeers() {
    for (;;) {
        const int peer = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        // One notifier activation may stand for several waiting connections, so the loop accepts
        // until none are left.
        if (peer < 0) return;  // none left waiting (EAGAIN), or the peer gave up
        // A peer over the limit is still accepted and then closed, so it does not sit in the
        // backlog.
        if (peers_.size() >= maxPeers_) {
            ::close(peer);
            continue;
        }
        Peer p;
        p.fd = peer;
        p.lastHeard = std::chrono::steady_clock::now();
        p.readable = std::make_unique<QSocketNotifier>(peer, QSocketNotifier::Read);
        // The lambda captures the descriptor, not the Peer, because peers_ moves its elements as
        // it grows; readPeer looks the peer up again.
        QObject::connect(p.readable.get(), &QSocketNotifier::activated, [this, peer] { readPeer(peer); });
        peers_.push_back(std::move(p));
        idleCheck_.start();
    }
}

void LocalLineServer::dropIdlePeers() {
    const auto now = std::chrono::steady_clock::now();
    std::vector<int> idle;
    for (const Peer& p : peers_) {
        // Idle descriptors are collected first, because dropPeer erases from peers_ and would
        // break this loop.
        if (now - p.lastHeard >= idle_) idle.push_back(p.fd);
    }
    for (int fd : idle) dropPeer(fd);
    if (peers_.empty()) idleCheck_.stop();
}

void LocalLineServer::readPeer(int fd) {
    auto it = std::find_if(peers_.begin(), peers_.end(), [fd](const Peer& p) { return p.fd == fd; });
    if (it == peers_.end()) return;
    char buffer[512];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    // A read of zero bytes means the peer closed its end.
    if (n <= 0) {
        dropPeer(fd);
        return;
    }
    it->lastHeard = std::chrono::steady_clock::now();
    it->pending.append(buffer, static_cast<size_t>(n));
    std::vector<std::string> lines;
    size_t end;
    while ((end = it->pending.find('\n')) != std::string::npos) {
        std::string line = it->pending.substr(0, end);
        // Strips a carriage return, so a line ended with CRLF arrives as the same text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        it->pending.erase(0, end + 1);
    }
    // A peer that writes without ever ending a line is dropped before it fills the memory.
    if (it->pending.size() > 4096) dropPeer(fd);
    // The callback may bring windows forward and run the event loop: the peers are not
    // touched after it.
    for (const std::string& line : lines) onLine_(line);
}

void LocalLineServer::dropPeer(int fd) {
    auto it = std::find_if(peers_.begin(), peers_.end(), [fd](const Peer& p) { return p.fd == fd; });
    if (it == peers_.end()) return;
    // Called from the notifier's own signal: it is deleted once that returns.
    it->readable->setEnabled(false);
    // Ownership passes to Qt, which deletes the notifier later from the event loop.
    it->readable.release()->deleteLater();
    ::close(fd);
    peers_.erase(it);
}

int ConnectLocalLineServer(const std::string& path, int timeoutMs) {
    sockaddr_un address;
    if (!SocketAddress(path, address)) return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // A Unix socket's connect and write wait at most the send time-out.
    timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool SendLine(int fd, const std::string& line) {
    const std::string bytes = line + "\n";
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL makes a vanished peer return an error instead of raising SIGPIPE, which
        // would end the program.
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace platform
