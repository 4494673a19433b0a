/*
 * Tests the packet splitter on fixed chunk sequences, the port-name mapping and a failed open, and
 * then a full read path over a pseudo-terminal. In that last test, text written to the master side
 * must reach OnRxLine and a TComDataPacket through the Qt event loop, and both the connection
 * handler and the watchers must see the open and the close.
 */
#include "platform/os/ComPort.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/rtl/Exception.h"

namespace {

TEST(ComPort, PacketsAreCutAtTheStopString) {
    struct Case {
        const char* start;
        const char* stop;
        std::vector<QString> chunks;
        std::vector<QString> packets;
    } cases[] = {
        {"", "\r\n", {"123", "45\r", "\n678\r\n\r\n9"}, {"12345", "678", ""}},
        {"", "\r\n", {"a\nb\rc\r\n"}, {"a\nb\rc"}},
        {"\x02", "\r\n", {"noise\x02" "12", "3\r\n\x02" "4\r\n"}, {"123", "4"}},
        {"", "", {"ab", "c"}, {"ab", "c"}},
    };
    // In the third case "noise" is dropped, "12" waits until "3\r\n" completes it, and the second
    // start string begins "4".
    for (const auto& c : cases) {
        TPacketSplitter s;
        s.StartString = QString::fromLatin1(c.start);
        s.StopString = QString::fromLatin1(c.stop);
        std::vector<QString> got;
        for (const QString& chunk : c.chunks)
            for (const QString& p : s.Feed(chunk)) got.push_back(p);
        EXPECT_EQ(got, c.packets) << c.chunks.front().toStdString();
    }
}

TEST(ComPort, PortNamesAndSettingsThatCannotBeApplied) {
    TComPort port;
    port.Port = "COM2";
    EXPECT_EQ(port.DevicePath(), "/dev/ttyS1");
    port.Port = "ttyUSB0";
    EXPECT_EQ(port.DevicePath(), "/dev/ttyUSB0");
    // No such pseudo-terminal exists, so opening fails, and the handler must not fire because the
    // port never opened.
    port.Port = "/dev/pts/9999";
    bool changed = false;
    port.OnConnectionChange = [&](bool) { changed = true; };
    EXPECT_THROW(port.Open(), Exception);
    EXPECT_FALSE(port.Connected());
    EXPECT_FALSE(changed);
}

// A pseudo-terminal stands in for the reader: bytes written to its master
// side arrive at the port opened on its slave side.
TEST(ComPort, LinesFromTheDeviceArriveThroughTheEventLoop) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    // The slave name is a full device path, which DevicePath passes through unchanged.
    const QString slave = QString::fromLocal8Bit(ptsname(master));

    TComPort port;
    port.Port = slave;
    port.BaudRate = 9600;
    std::vector<bool> states;
    port.OnConnectionChange = [&](bool on) { states.push_back(on); };
    int ledChanges = 0;
    const int led1 = port.AddConnectionWatcher([&](bool) { ++ledChanges; });
    port.AddConnectionWatcher([&](bool) { ++ledChanges; });
    std::vector<QString> lines, packets;
    port.OnRxLine = [&](const QString& l) { lines.push_back(l); };
    TComDataPacket packet(&port);
    packet.StopString = "\r\n";
    packet.OnPacket = [&](TComDataPacket* sender, const QString& p) {
        EXPECT_EQ(sender, &packet);
        packets.push_back(p.trimmed());
    };
    ASSERT_NO_THROW(port.Open());
    EXPECT_TRUE(port.Connected());

    // "34191" has no line end until the second write, so it is delivered only once "\r\n" arrives,
    // perhaps in a later read.
    const char data[] = "  23790.50400 4200\r\n34191";
    ASSERT_EQ(write(master, data, sizeof data - 1), static_cast<ssize_t>(sizeof data - 1));
    ASSERT_EQ(write(master, "\r\n", 2), 2);

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer poll;
    // The loop ends when both packets have arrived or after five seconds, whichever comes first;
    // reads happen only while it runs.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (packets.size() >= 2) loop.quit();
    });
    deadline.start(5000);
    poll.start(5);
    loop.exec();

    // The handler trims packets but lines are not trimmed, so the leading blanks differ between
    // the two.
    EXPECT_EQ(packets, (std::vector<QString>{"23790.50400 4200", "34191"}));
    EXPECT_EQ(lines, (std::vector<QString>{"  23790.50400 4200", "34191"}));
    EXPECT_EQ(ledChanges, 2);
    port.RemoveConnectionWatcher(led1);
    port.Close();
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    // With led1 removed only the second watcher sees the close: two opens plus one close give
    // three.
    EXPECT_EQ(ledChanges, 3);
    close(master);
}

}  // namespace
