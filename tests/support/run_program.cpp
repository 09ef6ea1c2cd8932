/*
 * Starts a program with an exact argument list, feeds its standard input and collects both output
 * streams and the exit status. On Windows this is built from pipes, a quoted command line and
 * CreateProcessW, with two helper threads beside the calling one so that no stream holds up
 * another. Elsewhere the work goes to RunProgramWithin. SplitLines cuts captured text into
 * records.
 */
#include "tests/support/run_program.h"

#if defined(_WIN32)
#include <thread>

#include "platform/win32/ansi_text.h"
#include "platform/win32/windows_api.h"
#else
#include <chrono>
#include <utility>

#include "tests/support/bounded_run.h"
#endif

#include <stdexcept>

namespace quorvex::testing {

#if defined(_WIN32)
namespace {

// One argument as the C runtime's parser reads it back: quoted when it holds
// a space, a tab or a quote (or is empty), backslashes doubled before a quote.
std::wstring Quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only before a quote: two of them and a quote become five and the
    // quote, while two before a letter stay two.
    out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, L'\\');
  return out + L"\"";
}

// Ends when ReadFile fails, which happens once the pipe is empty and its last write handle is
// closed.
std::string ReadAll(HANDLE pipe) {
  std::string data;
  char buffer[65536];
  DWORD n;
  while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) data.append(buffer, n);
  return data;
}

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& input) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE in[2], out[2], err[2];  // read end, write end
  if (!CreatePipe(&in[0], &in[1], &inherit, 0) || !CreatePipe(&out[0], &out[1], &inherit, 0) ||
      !CreatePipe(&err[0], &err[1], &inherit, 0)) {
    throw std::runtime_error("CreatePipe failed");
  }
  // The child inherits every handle still marked so. Its own copy of in[1] would keep its standard
  // input from ever ending.
  for (HANDLE own : {in[1], out[0], err[0]}) SetHandleInformation(own, HANDLE_FLAG_INHERIT, 0);
  std::wstring command = Quoted(WideFromUtf8(program));
  for (const std::string& a : args) command += L" " + Quoted(WideFromUtf8(a));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in[0];
  startup.hStdOutput = out[1];
  startup.hStdError = err[1];
  PROCESS_INFORMATION process{};
  const bool started = CreateProcessW(WideFromUtf8(program).c_str(), command.data(), nullptr,
                                      nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  // Closed even after a failed start. While the parent held a write end, ReadAll would never see
  // the end.
  for (HANDLE child : {in[0], out[1], err[1]}) CloseHandle(child);
  ProgramRun run{-1, "", ""};
  if (started) {
    // All three pipes are served at once: a child blocked on one full pipe would otherwise
    // deadlock with a parent waiting on another.
    std::thread feed([&] {
      DWORD n;
      for (size_t done = 0; done < input.size(); done += n) {
        if (!WriteFile(in[1], input.data() + done, static_cast<DWORD>(input.size() - done), &n,
                       nullptr)) {
          break;
        }
      }
      CloseHandle(in[1]);
    });
    std::thread errors([&] { run.err = ReadAll(err[0]); });
    run.out = ReadAll(out[0]);
    errors.join();
    feed.join();
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    if (GetExitCodeProcess(process.hProcess, &code)) run.exit_status = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  } else {
    CloseHandle(in[1]);
    run.exit_status = 127;
  }
  CloseHandle(out[0]);
  CloseHandle(err[0]);
  return run;
}
#else
// The same as a bounded run with a bound no test comes near: the test's own
// time limit ends it first.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& input) {
  BoundedRun run = RunProgramWithin(std::chrono::hours(1), program, args, input);
  return {run.exit_status, std::move(run.out), std::move(run.err)};
}
#endif

std::vector<std::string> SplitLines(const std::string& text, char separator) {
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = text.find(separator, i);
    // "a\n\nb\n" gives "a", "" and "b": after the last separator i equals text.size() and the loop
    // stops.
    if (j == std::string::npos) j = text.size();
    lines.push_back(text.substr(i, j - i));
    i = j + 1;
  }
  return lines;
}

}  // namespace quorvex::testing
