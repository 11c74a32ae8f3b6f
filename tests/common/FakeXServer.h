#pragma once
// A listener at an X display of this machine that stands in for an X server: it takes connections and
// reads each one's set-up request (kept for the test to read), and then answers (by default that it
// takes the client, or with the bytes a test gives it), ends the connection or keeps silent; or it
// never takes a connection at all, as a stopped server does not.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class FakeXServer {
public:
    // Where it listens for display `number`: the display's socket file, its abstract socket, or TCP
    // at the display's port on `address`.
    enum class Place { SocketFile, AbstractSocket, Tcp };
    enum class Conduct {
        Answers,       // the answer's bytes, then the end of the connection
        Closes,        // the end of the connection, without a word
        Silent,        // nothing, the connection held open
        NeverAccepts,  // connections wait in the listening socket's queue
    };
    FakeXServer(Place place, Conduct conduct, int number, const std::string& address = "127.0.0.1");
    ~FakeXServer();
    FakeXServer(const FakeXServer&) = delete;
    FakeXServer& operator=(const FakeXServer&) = delete;

    bool Listening() const { return listener_ >= 0; }
    // The bytes it answers each connection with from now on; at first 1, the first byte of a set-up
    // answer that takes the client.
    void AnswerWith(const std::string& bytes);
    // The set-up request of each connection taken so far, as far as it came, in the order they came.
    std::vector<std::string> Requests();

private:
    void Serve();

    Conduct conduct_;
    int listener_ = -1;
    std::string file_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::string> requests_;
    std::string answer_ = "\1";
    std::vector<int> held_;
    std::thread thread_;
};

}  // namespace testing_support
