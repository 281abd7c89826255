/*
 * Checks HttpGet against a small server inside the test process, and UrlEncode on its own. SetUp
 * starts the server on loopback, composes the base address from its port and fills the reply
 * table. For a request to that address, the handler runs Answer, which looks the path up in the
 * table and writes the reply or, for one path, holds the connection open. The tests then compare
 * the status, body and error that HttpGet returns.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "os/http.h"
#include "os/tcp_server.h"

namespace os {
namespace {

struct Reply {
    std::string statusLine;
    std::string extraHeader;
    std::string body;
};

// A tiny HTTP server on 127.0.0.1 that answers by path; "/silent" never answers.
class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("no_proxy", "127.0.0.1", 1); // a proxy of the machine must not see these requests
        // Port 0 lets the system choose a free port, so the base address can be composed only
        // after the start.
        server.Start(0, "127.0.0.1");
        base = "http://127.0.0.1:" + std::to_string(server.Port());
        replies["/queryusr.php?game=Brastel"] = {"200 OK", "", "Anna|10.0.0.7|2010-05-01 18:30:00#"};
        replies["/moved"] = {"302 Found", "Location: /queryusr.php?game=Brastel", ""};
        replies["/loop"] = {"302 Found", "Location: /loop", ""};
        replies["/error"] = {"500 Internal Server Error", "", "broken"};
    }

    void Answer(TcpConnection& connection) {
        LineRead request = connection.ReadLine(2000);
        if (request.status != LineStatus::Line)
            return connection.Close();
        while (connection.ReadLine(2000).line != "") {
        }
        // In "GET /moved HTTP/1.1" the path begins at 4 and the last space is at 10, so 10 - 4 = 6
        // characters are taken: "/moved". A query stays in the path and is part of the table's
        // key.
        std::string path = request.line.substr(4, request.line.rfind(' ') - 4);
        if (path == "/silent") {
            connection.ReadLine(-1); // until the client gives up and closes
            return connection.Close();
        }
        auto found = replies.find(path);
        Reply reply = found != replies.end() ? found->second : Reply{"404 Not Found", "", "none"};
        connection.WriteLine("HTTP/1.1 " + reply.statusLine);
        if (!reply.extraHeader.empty())
            connection.WriteLine(reply.extraHeader);
        connection.WriteLine("Content-Length: " + std::to_string(reply.body.size()));
        connection.WriteLine("Connection: close");
        connection.WriteLine("");
        connection.WriteLine(reply.body); // the CR LF after it lies beyond the length
        connection.Close();
    }

    // Declared before the server, whose handler reads it: members are destroyed in reverse order,
    // so the table outlives the server.
    std::map<std::string, Reply> replies;
    TcpServer server{[this] {
        TcpServer::Handlers handlers;
        handlers.onExecute = [this](TcpConnection& c) { Answer(c); };
        return handlers;
    }()};
    std::string base;
};

TEST_F(HttpTest, ReturnsStatusAndBodyAndFollowsRedirects) {
    struct Case {
        const char* path;
        bool received;
        long status;
        const char* body;
    };
    // A 404 or 500 is still a received answer with its body. "/loop" redirects to itself, so
    // following it must end in an error with status 0.
    const Case cases[] = {
        {"/queryusr.php?game=Brastel", true, 200, "Anna|10.0.0.7|2010-05-01 18:30:00#"},
        {"/moved", true, 200, "Anna|10.0.0.7|2010-05-01 18:30:00#"},
        {"/nothing-here", true, 404, "none"},
        {"/error", true, 500, "broken"},
        {"/loop", false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HttpResponse response =
            HttpGet(base + c.path, 5000, {"Content-Type: application/x-www-form-urlencoded"});
        EXPECT_EQ(response.received, c.received) << response.error;
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.body, c.body);
        EXPECT_EQ(response.error.empty(), c.received);
    }
}

TEST_F(HttpTest, FailuresComeBackAsErrors) {
    HttpResponse silent = HttpGet(base + "/silent", 100);
    EXPECT_FALSE(silent.received);
    EXPECT_FALSE(silent.error.empty());

    // The port is read before the stop, so that the next request goes to an address where this
    // server no longer listens.
    uint16_t port = server.Port();
    server.Stop();
    HttpResponse refused = HttpGet("http://127.0.0.1:" + std::to_string(port) + "/", 2000);
    EXPECT_FALSE(refused.received);
    EXPECT_FALSE(refused.error.empty());

    for (const char* url : {"", "not a url", "file:///etc/passwd", "ftp://127.0.0.1/"}) {
        SCOPED_TRACE(url);
        HttpResponse bad = HttpGet(url, 1000);
        EXPECT_FALSE(bad.received);
        EXPECT_TRUE(bad.body.empty());
    }
}

TEST(UrlEncodeTest, KeepsOnlyUnreservedCharacters) {
    EXPECT_EQ(UrlEncode("Anna-B_1.x~"), "Anna-B_1.x~");
    EXPECT_EQ(UrlEncode("a b&c=d/e?"), "a%20b%26c%3Dd%2Fe%3F");
    // The two UTF-8 bytes of "ü" are encoded one by one.
    EXPECT_EQ(UrlEncode("M\xC3\xBCller"), "M%C3%BCller");
    // The explicit length is needed because a NUL would otherwise end the literal.
    EXPECT_EQ(UrlEncode(std::string("\0%", 2)), "%00%25");
}

} // namespace
} // namespace os
