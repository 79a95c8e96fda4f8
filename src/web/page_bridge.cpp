/*
 * Defines functions with JavaScript bodies, through which the program reaches Module.page and the
 * browser's clock. Pointers arrive as offsets into HEAPU8, the program's memory. Those made with
 * EM_ASYNC_JS suspend the program until the page's promise settles; the others run straight
 * through.
 */
#include "web/page_bridge.h"

#include <emscripten.h>

// Module.page is the page's side, set before the program starts.
EM_JS(void, PageShow, (const uint8_t* cells, int column, int row, int cursorVisible, int blink), {
  Module.page.show(HEAPU8.subarray(cells, cells + 4000), column, row, cursorVisible, blink);
});
EM_JS(void, PageBell, (), { Module.page.bell(); });
EM_JS(int, PageTakeKey, (), { return Module.page.takeKey(); });
EM_ASYNC_JS(void, PageWaitForKey, (int timeoutMs), { await Module.page.waitForKey(timeoutMs); });
EM_ASYNC_JS(void, PageSleep, (int milliseconds), { await Module.page.sleep(milliseconds); });
EM_JS(double, PageNowMs, (), { return performance.now(); });
EM_JS(int, PageParam, (uint8_t * text, int capacity), {
  const param = Module.page.param();
  if (param == null) return -1;
  const length = Math.min(param.length, capacity);
  for (let i = 0; i < length; ++i) HEAPU8[text + i] = param.charCodeAt(i) & 0xFF;
  return length;
});
EM_JS(uint32_t, PageBookSize, (), { return Module.page.bookSize(); });
// An unsigned offset reaches JavaScript as a signed number; the shift by 0 makes one of 2147483648
// or more positive again.
EM_ASYNC_JS(int, PageReadBook, (uint32_t offset, uint8_t* to, int length), {
  const bytes = await Module.page.readBook(offset >>> 0, length);
  if (!bytes) return 0;
  HEAPU8.set(bytes, to);
  return 1;
});
EM_JS(int, PageOpenOutput, (int printer, const uint8_t* name, int length), {
  return Module.page.openOutput(printer ? true : false, HEAPU8.slice(name, name + length));
});
// The slice is a copy, so the page may keep the bytes after the program reuses its buffer.
EM_JS(void, PageWrite, (int handle, const uint8_t* data, int count),
      { Module.page.write(handle, HEAPU8.slice(data, data + count)); });
EM_JS(void, PageCloseOutput, (int handle), { Module.page.closeOutput(handle); });
