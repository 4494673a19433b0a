#pragma once
// The serial port of a bar-code reader: settings, open/close, and received
// text cut into packets at a stop string. Events arrive on the thread that
// owns the port (the UI thread), one at a time, from its event loop.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QSerialPort;

enum TStopBits { sbOneStopBit, sbOne5StopBits, sbTwoStopBits };
enum TParityBits { prNone, prOdd, prEven, prMark, prSpace };
enum TDTRFlowControl { dtrDisable, dtrEnable, dtrHandshake };
enum TRTSFlowControl { rtsDisable, rtsEnable, rtsHandshake, rtsToggle };
enum TFlowControlKind { fcHardware, fcSoftware, fcNone };

struct TComFlowControl {
    bool OutCTSFlow = false;
    bool OutDSRFlow = false;
    TDTRFlowControl ControlDTR = dtrDisable;
    TRTSFlowControl ControlRTS = rtsDisable;
    bool XonXoffOut = false;
    bool XonXoffIn = false;
    // Sets the fields as one of the usual combinations.
    void SetKind(TFlowControlKind kind);
};

// Cuts a stream of text into packets: text after StartString (when set) up to
// StopString, without either. With no stop string every chunk is a packet.
class TPacketSplitter {
public:
    QString StartString;
    QString StopString;
    // Feeds received text and returns the packets it completes, in order.
    std::vector<QString> Feed(const QString& text);
    void Reset() { buffer_.clear(); }

private:
    QString buffer_;
};

class TComDataPacket;

class TComPort {
public:
    TComPort();
    ~TComPort();
    TComPort(const TComPort&) = delete;
    TComPort& operator=(const TComPort&) = delete;

    // "COM1", "COM2"... name the machine's first serial ports (/dev/ttyS0,
    // /dev/ttyS1...); any other name is a device, with or without "/dev/".
    QString Port = QStringLiteral("COM1");
    int BaudRate = 9600;
    int DataBits = 8;
    TStopBits StopBits = sbOneStopBit;
    TParityBits Parity = prNone;
    TComFlowControl FlowControl;
    // The line end of OnRxLine.
    QString LineEnd = QStringLiteral("\r\n");

    // Raises an Exception naming the port and the reason when it cannot be
    // opened or configured; the port then stays closed.
    void Open();
    void Close();
    bool Connected() const;

    // A received line, without its line end.
    std::function<void(const QString& line)> OnRxLine;
    // The port was opened (true) or closed (false).
    std::function<void(bool connected)> OnConnectionChange;
    // Further watchers of the same change (several indicators may watch one
    // port). Returns an id for RemoveConnectionWatcher.
    int AddConnectionWatcher(std::function<void(bool connected)> watcher);
    void RemoveConnectionWatcher(int id);

    // The device path Port stands for.
    QString DevicePath() const;
    // Hands received bytes on as if they came from the device.
    void Receive(const QByteArray& bytes);

private:
    friend class TComDataPacket;
    void readAvailable();
    void connectionChanged(bool connected);
    std::vector<std::pair<int, std::function<void(bool)>>> watchers_;
    int nextWatcher_ = 0;
    std::unique_ptr<QSerialPort> serial_;
    TPacketSplitter lines_;
    std::vector<TComDataPacket*> packets_;
};

// A packet framer on a port: its OnPacket gets each text between StartString
// and StopString.
class TComDataPacket {
public:
    explicit TComDataPacket(TComPort* port = nullptr);
    ~TComDataPacket();
    TComDataPacket(const TComDataPacket&) = delete;
    TComDataPacket& operator=(const TComDataPacket&) = delete;

    void SetComPort(TComPort* port);
    TComPort* ComPort() const { return port_; }
    QString StartString;
    QString StopString;
    std::function<void(TComDataPacket* sender, const QString& packet)> OnPacket;

private:
    friend class TComPort;
    void received(const QString& text);
    TComPort* port_ = nullptr;
    TPacketSplitter splitter_;
};
