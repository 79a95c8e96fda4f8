// Unicorn allocates a bitmap for each page of translated code that the
// guest writes to (tb_invalidate_phys_page_fast) and never frees it, even
// in uc_close: its leak, not the harness's, so a sanitizer build's leak
// check passes over that library alone.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libunicorn.so\n";
}
