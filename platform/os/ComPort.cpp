/*
 * Drives a serial port through QSerialPort and hands the received text on as lines and packets.
 * Open maps Port to a device, applies the settings and reports the change. Bytes read on
 * readyRead, or passed to Receive, are decoded as Latin-1 and cut into lines for OnRxLine and into
 * packets for each attached TComDataPacket. Each framer keeps its own TPacketSplitter and is
 * listed in the port's packets_, and the port and its framers unlink each other on destruction, so
 * either may go first. A connection change goes to OnConnectionChange first and then to every
 * added watcher.
 */
#include "platform/os/ComPort.h"

#include <QSerialPort>
#include <algorithm>

#include "platform/rtl/Exception.h"

void TComFlowControl::SetKind(TFlowControlKind kind) {
    *this = TComFlowControl{};
    switch (kind) {
    case fcHardware:
        OutCTSFlow = true;
        ControlRTS = rtsHandshake;
        break;
    case fcSoftware:
        XonXoffOut = XonXoffIn = true;
        break;
    case fcNone:
        break;
    }
}

std::vector<QString> TPacketSplitter::Feed(const QString& text) {
    std::vector<QString> out;
    // With neither string set nothing is buffered, and each non-empty chunk is a packet.
    if (StopString.isEmpty() && StartString.isEmpty()) {
        if (!text.isEmpty()) out.push_back(text);
        return out;
    }
    // Text is kept across calls so a packet split over reads completes later. With stop "\r\n",
    // the chunks "123", "45\r" and "\n678\r\n\r\n9" give "12345", "678" and "", and leave "9"
    // buffered.
    buffer_ += text;
    for (;;) {
        if (!StartString.isEmpty()) {
            const qsizetype s = buffer_.indexOf(StartString);
            if (s < 0) {
                // Keep a tail that may be the start of StartString.
                buffer_ = buffer_.right(StartString.size() - 1);
                return out;
            }
            if (StopString.isEmpty()) {
                // Packets run from one start string to the next.
                const qsizetype next = buffer_.indexOf(StartString, s + StartString.size());
                if (next < 0) {
                    // The packet at s has no end yet, so only what precedes it is dropped until
                    // the next start string arrives.
                    buffer_.remove(0, s);
                    return out;
                }
                out.push_back(buffer_.mid(s + StartString.size(), next - s - StartString.size()));
                buffer_.remove(0, next);
                continue;
            }
            // Noise before the start string is discarded, so the stop search below begins at
            // StartString.size(); with no start string that is 0.
            buffer_.remove(0, s);
        }
        const qsizetype from = StartString.size();
        const qsizetype e = buffer_.indexOf(StopString, from);
        if (e < 0) return out;
        out.push_back(buffer_.mid(from, e - from));
        // The packet and its stop string are removed, and the loop looks for the next packet in
        // what is left.
        buffer_.remove(0, e + StopString.size());
    }
}

TComPort::TComPort() : serial_(std::make_unique<QSerialPort>()) {
    QObject::connect(serial_.get(), &QSerialPort::readyRead, serial_.get(), [this] { readAvailable(); });
}

TComPort::~TComPort() {
    // Framers that outlive the port must not unlink from it later.
    for (TComDataPacket* p : packets_) p->port_ = nullptr;
    // Clearing the handlers first makes the Close below close the port without notifying anyone.
    OnConnectionChange = nullptr;
    watchers_.clear();
    Close();
}

QString TComPort::DevicePath() const {
    const QString p = Port.trimmed();
    // "COMn" with n from 1 maps to /dev/ttyS(n-1), so "COM2" gives /dev/ttyS1; "COM0" or "COMx"
    // fall through and become "/dev/COM0" and "/dev/COMx".
    if (p.size() > 3 && p.left(3).compare(QLatin1String("COM"), Qt::CaseInsensitive) == 0) {
        bool ok = false;
        const int n = p.mid(3).toInt(&ok);
        if (ok && n >= 1) return QStringLiteral("/dev/ttyS%1").arg(n - 1);
    }
    if (p.startsWith(QLatin1Char('/'))) return p;
    return QStringLiteral("/dev/") + p;
}

void TComPort::Open() {
    if (Connected()) return;
    const QString device = DevicePath();
    // Every failure goes through this: it closes the device if it was opened and throws, so the
    // port stays closed and no change is reported.
    auto fail = [&](const QString& why) {
        const QString text = QStringLiteral("Could not open the serial port %1 (%2): %3").arg(Port, device, why);
        if (serial_->isOpen()) serial_->close();
        throw Exception(text);
    };
    // Data bits are checked before the device is touched, since the value is cast straight to
    // QSerialPort::DataBits.
    if (DataBits < 5 || DataBits > 8) fail(QStringLiteral("unsupported data bits %1").arg(DataBits));
    serial_->setPortName(device);
    if (!serial_->open(QIODevice::ReadWrite)) fail(serial_->errorString());

    bool ok = serial_->setBaudRate(BaudRate) &&
              serial_->setDataBits(static_cast<QSerialPort::DataBits>(DataBits));
    // Any value other than the first two stop-bit kinds gives two stop bits.
    const QSerialPort::StopBits stop = StopBits == sbOneStopBit    ? QSerialPort::OneStop
                                       : StopBits == sbOne5StopBits ? QSerialPort::OneAndHalfStop
                                                                    : QSerialPort::TwoStop;
    ok = ok && serial_->setStopBits(stop);
    static const QSerialPort::Parity parities[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                   QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                   QSerialPort::SpaceParity};
    ok = ok && serial_->setParity(parities[Parity]);
    QSerialPort::FlowControl flow = QSerialPort::NoFlowControl;
    // Software flow control wins when both an XON/XOFF flag and a hardware flag are set.
    if (FlowControl.XonXoffOut || FlowControl.XonXoffIn)
        flow = QSerialPort::SoftwareControl;
    else if (FlowControl.OutCTSFlow || FlowControl.ControlRTS == rtsHandshake)
        flow = QSerialPort::HardwareControl;
    ok = ok && serial_->setFlowControl(flow);
    if (!ok) fail(serial_->errorString());
    // The modem lines that are not part of the handshake; a line the device
    // does not have is no reason to refuse the port.
    if (FlowControl.ControlDTR != dtrHandshake) serial_->setDataTerminalReady(FlowControl.ControlDTR == dtrEnable);
    // Under hardware flow control RTS belongs to the handshake, so it is set by hand only
    // otherwise.
    if (flow != QSerialPort::HardwareControl) serial_->setRequestToSend(FlowControl.ControlRTS == rtsEnable);
    // Errors left by the DTR/RTS calls, whose results are ignored, are cleared so they do not show
    // in later errorString calls.
    serial_->clearError();

    lines_.StopString = LineEnd;
    // Partial text from an earlier session is dropped so it cannot join the first line or packet
    // after reopening.
    lines_.Reset();
    for (TComDataPacket* p : packets_) p->splitter_.Reset();
    connectionChanged(true);
}

void TComPort::Close() {
    if (!serial_->isOpen()) return;
    serial_->close();
    connectionChanged(false);
}

int TComPort::AddConnectionWatcher(std::function<void(bool)> watcher) {
    // Ids start at 1 and only grow, so a removed id is not handed out again.
    watchers_.emplace_back(++nextWatcher_, std::move(watcher));
    return nextWatcher_;
}

void TComPort::RemoveConnectionWatcher(int id) {
    watchers_.erase(std::remove_if(watchers_.begin(), watchers_.end(), [&](const auto& w) { return w.first == id; }),
                    watchers_.end());
}

void TComPort::connectionChanged(bool connected) {
    if (OnConnectionChange) OnConnectionChange(connected);
    // Walking a copy lets a watcher add or remove watchers, itself included, during the
    // notification; the walk calls those present when it began.
    const auto watchers = watchers_;
    for (const auto& w : watchers)
        if (w.second) w.second(connected);
}

bool TComPort::Connected() const { return serial_->isOpen(); }

void TComPort::readAvailable() {
    const QByteArray bytes = serial_->readAll();
    if (!bytes.isEmpty()) Receive(bytes);
}

void TComPort::Receive(const QByteArray& bytes) {
    // Readers send plain ASCII; Latin-1 keeps every byte as one character.
    const QString text = QString::fromLatin1(bytes);
    // Taken from LineEnd on every call, so a changed line end applies to the next data without
    // reopening; an empty LineEnd makes each chunk a line.
    lines_.StopString = LineEnd;
    for (const QString& line : lines_.Feed(text))
        if (OnRxLine) OnRxLine(line);
    // A handler may detach a framer; walk a copy.
    const std::vector<TComDataPacket*> packets = packets_;
    for (TComDataPacket* p : packets)
        if (std::find(packets_.begin(), packets_.end(), p) != packets_.end()) p->received(text);
}

TComDataPacket::TComDataPacket(TComPort* port) { SetComPort(port); }

TComDataPacket::~TComDataPacket() { SetComPort(nullptr); }

void TComDataPacket::SetComPort(TComPort* port) {
    // Unlinks from the old port before linking to the new one; setting the same port again moves
    // the framer to the end of the list.
    if (port_) port_->packets_.erase(std::remove(port_->packets_.begin(), port_->packets_.end(), this),
                                     port_->packets_.end());
    port_ = port;
    if (port_) port_->packets_.push_back(this);
    splitter_.Reset();
}

void TComDataPacket::received(const QString& text) {
    // Copied on each delivery so changed strings apply to the next data; text already buffered
    // stays as it is.
    splitter_.StartString = StartString;
    splitter_.StopString = StopString;
    for (const QString& packet : splitter_.Feed(text))
        if (OnPacket) OnPacket(this, packet);
}
