// A TCP relay on 127.0.0.1 that holds every byte for a set time before passing it on, in each
// direction, so that a client and a server on this machine talk as over a link with a round
// trip of twice that time. It listens on a free port, prints that port as the first line on
// standard output and forwards each connection it accepts to 127.0.0.1:TARGET_PORT, in order,
// until both sides have closed. It runs until it is killed.
//
// Only the delay is added: both of its TCP connections are on loopback, so a link's bandwidth
// and its losses are not played. What crosses in one direction waits in a queue of at most
// QueueLimit bytes; when the queue is full the relay stops reading that side.
//   delay_relay TARGET_PORT DELAY_MS
#include "support/Loopback.h"

#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t ReadSize = 256 * 1024;
constexpr std::size_t QueueLimit = 64 * 1024 * 1024;

void noDelay(int socket)
{
    const int on = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

bool sendAll(int socket, const std::vector<char>& bytes)
{
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t count = send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count <= 0)
            return false;
        sent += static_cast<std::size_t>(count);
    }
    return true;
}

// The two sockets of one relayed connection, closed when both directions are done with them.
struct Connection {
    int client;
    int server;
    ~Connection()
    {
        close(client);
        close(server);
    }
};

// One direction of a connection: a reader that stamps what it receives with the time it is due
// on the other side, and a writer that passes it on at that time. An empty piece is the end.
class Direction {
public:
    Direction(std::shared_ptr<Connection> connection, int from, int to, Clock::duration delay)
        : m_connection(std::move(connection))
        , m_from(from)
        , m_to(to)
        , m_delay(delay)
    {
    }

    static void start(const std::shared_ptr<Direction>& direction)
    {
        std::thread([direction] { direction->receive(); }).detach();
        std::thread([direction] { direction->pass(); }).detach();
    }

private:
    struct Piece {
        Clock::time_point due;
        std::vector<char> bytes;
    };

    void receive()
    {
        for (;;) {
            std::vector<char> bytes(ReadSize);
            const ssize_t count = recv(m_from, bytes.data(), bytes.size(), 0);
            bytes.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
            const Clock::time_point due = Clock::now() + m_delay;
            std::unique_lock lock(m_mutex);
            m_room.wait(lock, [&] { return m_queued < QueueLimit; });
            m_queued += bytes.size();
            const bool end = bytes.empty();
            m_pieces.push_back({due, std::move(bytes)});
            m_arrived.notify_one();
            if (end)
                return;
        }
    }

    // A side that cannot take more ends the way: the reader's side is shut, and what still comes
    // is dropped until the reader's end.
    void pass()
    {
        bool open = true;
        for (;;) {
            Piece piece;
            {
                std::unique_lock lock(m_mutex);
                m_arrived.wait(lock, [&] { return !m_pieces.empty(); });
                piece = std::move(m_pieces.front());
                m_pieces.pop_front();
                m_queued -= piece.bytes.size();
                m_room.notify_one();
            }
            if (piece.bytes.empty()) {
                shutdown(m_to, SHUT_WR);
                return;
            }
            std::this_thread::sleep_until(piece.due);
            if (open && !sendAll(m_to, piece.bytes)) {
                open = false;
                shutdown(m_from, SHUT_RDWR);
            }
        }
    }

    const std::shared_ptr<Connection> m_connection;
    const int m_from;
    const int m_to;
    const Clock::duration m_delay;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::condition_variable m_room;
    std::deque<Piece> m_pieces;
    std::size_t m_queued = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TARGET_PORT DELAY_MS\n", argv[0]);
        return 2;
    }
    const auto target = static_cast<std::uint16_t>(std::atoi(argv[1]));
    const auto delay
        = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(std::atof(argv[2])));
    std::signal(SIGPIPE, SIG_IGN);

    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    LoopbackEndpoint address(Loopback::Ipv4, 0);
    if (listener < 0 || bind(listener, address.get(), address.size()) != 0 || listen(listener, 16) != 0
        || getsockname(listener, address.get(), address.length()) != 0) {
        std::perror("delay_relay: listen");
        return 1;
    }
    std::printf("%u\n", address.port());
    std::fflush(stdout);

    for (;;) {
        const int client = accept(listener, nullptr, nullptr);
        if (client < 0)
            continue;
        const int server = socket(AF_INET, SOCK_STREAM, 0);
        LoopbackEndpoint targetAddress(Loopback::Ipv4, target);
        if (server < 0 || connect(server, targetAddress.get(), targetAddress.size()) != 0) {
            std::perror("delay_relay: connect");
            close(client);
            if (server >= 0)
                close(server);
            continue;
        }
        noDelay(client);
        noDelay(server);
        const auto connection = std::make_shared<Connection>(client, server);
        Direction::start(std::make_shared<Direction>(connection, client, server, delay));
        Direction::start(std::make_shared<Direction>(connection, server, client, delay));
    }
}
