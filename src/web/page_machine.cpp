#include "web/page_machine.h"

#include "app/run_viewer.h"
#include "book/book_layer.h"
#include "document/document_block.h"
#include "pc/machine.h"
#include "web/page_bridge.h"

namespace {

// Work that only checks for keys (the print job's Esc) lets the page take
// events and paint at least this often.
constexpr double YieldEveryMs = 50;

bool TakeWaiting(std::deque<uint16_t>& buffer) {
  bool any = false;
  for (int key = PageTakeKey(); key >= 0; key = PageTakeKey()) {
    buffer.push_back(static_cast<uint16_t>(key));
    any = true;
  }
  return any;
}

// A page output: the print view or a download.
uint16_t Send(int stream, const uint8_t* data, uint16_t count, uint16_t& written) {
  written = 0;
  if (stream <= 0) return DosInvalidHandle;
  PageWrite(stream, data, count);
  written = count;
  return 0;
}

uint16_t Finish(int stream) {
  if (stream <= 0) return DosInvalidHandle;
  PageCloseOutput(stream);
  return 0;
}

class PageScreen : public Presenter {
  void Present(const Machine& pc) override {
    PageShow(pc.TextBuffer(), pc.CursorColumn(), pc.CursorRow(), pc.CursorVisible() ? 1 : 0,
             pc.BlinkEnabled() ? 1 : 0);
  }
  void Bell() override { PageBell(); }
};

class PageKeys : public KeySource {
  void Collect(std::deque<uint16_t>& buffer, int timeoutMs) override {
    if (TakeWaiting(buffer)) return;
    if (timeoutMs > 0) {
      PageWaitForKey(timeoutMs);
      TakeWaiting(buffer);
    } else if (PageNowMs() - lastYieldMs_ >= YieldEveryMs) {
      PageSleep(0);
      lastYieldMs_ = PageNowMs();
      TakeWaiting(buffer);
    }
  }
  double lastYieldMs_ = 0;
};

class PageClock : public Clock {
  void Sleep(uint32_t milliseconds) override { PageSleep(static_cast<int>(milliseconds)); }
  uint64_t NowMs() override { return static_cast<uint64_t>(PageNowMs()); }
};

class PagePrinter : public PrinterPort {
  uint8_t Status() override { return PrinterReadyStatus; }
  uint16_t Open() override {
    stream_ = PageOpenOutput(1, nullptr, 0);
    return stream_ > 0 ? 0 : DosAccessDenied;
  }
  uint16_t Write(const uint8_t* data, uint16_t count, uint16_t& written) override {
    return Send(stream_, data, count, written);
  }
  uint16_t Close() override {
    const int stream = stream_;
    stream_ = 0;
    return Finish(stream);
  }
  // The page's print view keeps what it was sent.
  void Reset() override {}
  int stream_ = 0;
};

// Whether the browsers save a download under Name as it is. They change a
// separator, a character that some system forbids in a name, a control
// code, and a blank or a dot at either end (a name of dots only is a
// folder); a download has no folder to go into either.
bool DownloadKeepsName(std::string_view name) {
  if (name.empty() || name.find_first_of("/\\:*?\"<>|") != std::string_view::npos) return false;
  for (const char ch : name)
    if (static_cast<uint8_t>(ch) < 0x20 || ch == 0x7F) return false;
  const auto endsBadly = [](char ch) { return ch == ' ' || ch == '.'; };
  return !endsBadly(name.front()) && !endsBadly(name.back());
}

class PageFiles : public FileSystem {
  uint16_t OpenRead(std::string_view, int& handle) override {
    handle = -1;
    return DosFileNotFound;
  }
  uint16_t Create(std::string_view name, int& handle) override {
    handle = -1;
    // The reader is told the file was saved only under the name typed.
    if (!DownloadKeepsName(name)) return DosPathNotFound;
    handle = PageOpenOutput(0, reinterpret_cast<const uint8_t*>(name.data()),
                            static_cast<int>(name.size()));
    return handle > 0 ? 0 : DosAccessDenied;
  }
  uint16_t Write(int handle, const uint8_t* data, uint16_t count, uint16_t& written) override {
    return Send(handle, data, count, written);
  }
  uint16_t Close(int handle) override { return Finish(handle); }
};

bool ReadPageBook(uint32_t offset, uint8_t* to, uint16_t length) {
  return PageReadBook(offset, to, length) != 0;
}

}  // namespace

int RunViewerOnPage(std::vector<std::string> params) {
  PageScreen screen;
  PageKeys keys;
  PageClock clock;
  PagePrinter printer;
  PageFiles files;
  Machine machine(DisplayKind::EgaVga, keys, clock);
  machine.SetPresenter(&screen);
  machine.SetPrinter(&printer);
  machine.SetFiles(&files);
  machine.SetParams(std::move(params));
  // The block holds the first part already, as the Linux program's does.
  OpenBook(ReadPageBook, PageBookSize());
  const int exitCode = machine.Run([] { ProgramEntry(EmbeddedDocument); });
  CloseBook();
  return exitCode < 0 ? 0 : exitCode;
}
