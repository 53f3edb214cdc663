/*
 * Implements the in-memory service manager and driver that the driver-unit tests run against.
 * Calls that take a service handle first check that it is open, recording a fault otherwise. Each
 * call then applies the machine and refusal flags to decide its outcome, sets the code that
 * lastError reports, and appends a formatted record to calls. Service handles come from one
 * counter starting at 1, with 0 meaning failure, so the names in recorded calls depend on every
 * earlier open. A successful CloseServiceHandle clears the error code, which lets the tests show
 * whether the caller read it in time.
 */
#include "FakeServiceControl.h"

#include <cstdio>
#include <initializer_list>

namespace korvalinx::testing {

namespace {

// Error codes left for lastError. The tests compare Ddkint's return values against them, such as
// 1060 when stopping a service that was never created.
constexpr std::uint32_t kAccessDenied = 5;
constexpr std::uint32_t kFileNotFound = 2;
constexpr std::uint32_t kGenFailure = 31;
constexpr std::uint32_t kServiceAlreadyRunning = 1056;
constexpr std::uint32_t kServiceDoesNotExist = 1060;
constexpr std::uint32_t kServiceNotActive = 1062;
constexpr std::uint32_t kServiceExists = 1073;

// 0 is what a failed open returns, so it prints as "0", while handle 3 prints as "sc3".
std::string handleName(ServiceHandle handle) {
  return handle == 0 ? "0" : "sc" + std::to_string(handle);
}

// "%#x" prints lowercase digits with a 0x prefix, so 0xF003F becomes "0xf003f", while 0 prints as
// "0" without a prefix. Sixteen bytes hold the longest result, "0xffffffff".
std::string hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%#x", value);
  return text;
}

std::string dec(std::uint32_t value) {
  return std::to_string(value);
}

std::string yesNo(bool ok) {
  return ok ? "true" : "false";
}

// "Name(a, b) = result"
std::string call(const std::string& name, std::initializer_list<std::string> args,
                 const std::string& result) {
  // For example, name "StartService", args {"sc6"} and result "true" give "StartService(sc6) =
  // true". An empty args list gives empty parentheses.
  std::string text = name + "(";
  bool first = true;
  for (const std::string& arg : args) {
    if (!first) text += ", ";
    text += arg;
    first = false;
  }
  return text + ") = " + result;
}

}  // namespace

int FakeServiceControl::count(const std::string& prefix) const {
  int n = 0;
  // Matching is by prefix, so "CreateService" and "CreateFile" are counted apart, while "Create"
  // would count both.
  for (const std::string& call : calls) n += call.starts_with(prefix) ? 1 : 0;
  return n;
}

ServiceHandle FakeServiceControl::newHandle() {
  // The counter only grows, so a number is never reissued within one fake, and a closed handle
  // stays detectable by checkOpen.
  const ServiceHandle handle = nextHandle_++;
  openHandles.insert(handle);
  return handle;
}

void FakeServiceControl::checkOpen(ServiceHandle handle, const char* use) {
  // Misuse is collected rather than failing at once, so the test's teardown can report it. The
  // number is printed bare, not as "sc".
  if (!openHandles.contains(handle))
    faults.push_back(std::string(use) + " on " + std::to_string(handle));
}

ServiceHandle FakeServiceControl::openServiceManager(std::uint32_t access) {
  ServiceHandle handle = 0;
  // A refusal returns 0 with error 5 and is recorded like any other call.
  if (managerRefused) {
    error_ = kAccessDenied;
  } else {
    handle = newHandle();
  }
  calls.push_back(call("OpenSCManager", {hex(access)}, handleName(handle)));
  return handle;
}

ServiceHandle FakeServiceControl::createService(ServiceHandle manager, const std::string& name,
                                                const std::string& displayName,
                                                std::uint32_t access, std::uint32_t serviceType,
                                                std::uint32_t startType, std::uint32_t errorControl,
                                                const std::string& binaryPath) {
  checkOpen(manager, "CreateService");
  ServiceHandle handle = 0;
  // An existing registration is refused with 1073 and leaves registeredPath unchanged.
  if (serviceRegistered) {
    error_ = kServiceExists;
  } else {
    // Creation does not look at the file.
    serviceRegistered = true;
    registeredPath = binaryPath;
    handle = newHandle();
  }
  calls.push_back(call("CreateService",
                       {handleName(manager), name, displayName, hex(access), dec(serviceType),
                        dec(startType), dec(errorControl), binaryPath},
                       handleName(handle)));
  return handle;
}

ServiceHandle FakeServiceControl::openService(ServiceHandle manager, const std::string& name,
                                              std::uint32_t access) {
  checkOpen(manager, "OpenService");
  ServiceHandle handle = 0;
  // Only the name "zlportio" is known. Any other name, or no registration, gives 1060.
  if (!serviceRegistered || name != "zlportio") {
    error_ = kServiceDoesNotExist;
  } else {
    handle = newHandle();
  }
  calls.push_back(
      call("OpenService", {handleName(manager), name, hex(access)}, handleName(handle)));
  return handle;
}

bool FakeServiceControl::startService(ServiceHandle service) {
  checkOpen(service, "StartService");
  bool ok = false;
  // Already running is checked before the driver file, so a running service reports 1056 even when
  // the file is gone. A missing file is found only here, at start.
  if (serviceRunning) {
    error_ = kServiceAlreadyRunning;
  } else if (!driverFilePresent) {
    error_ = kFileNotFound;
  } else {
    serviceRunning = true;
    ok = true;
  }
  calls.push_back(call("StartService", {handleName(service)}, yesNo(ok)));
  return ok;
}

bool FakeServiceControl::controlService(ServiceHandle service, std::uint32_t control) {
  checkOpen(service, "ControlService");
  bool ok = false;
  // A refused stop takes precedence over a service that is not running. The control value is
  // recorded but not inspected.
  if (stopRefused) {
    error_ = kAccessDenied;
  } else if (!serviceRunning) {
    error_ = kServiceNotActive;
  } else {
    serviceRunning = false;
    ok = true;
  }
  calls.push_back(call("ControlService", {handleName(service), dec(control)}, yesNo(ok)));
  return ok;
}

bool FakeServiceControl::deleteService(ServiceHandle service) {
  checkOpen(service, "DeleteService");
  bool ok = false;
  // Deletion leaves serviceRunning as it is.
  if (deleteRefused) {
    error_ = kAccessDenied;
  } else {
    serviceRegistered = false;
    ok = true;
  }
  calls.push_back(call("DeleteService", {handleName(service)}, yesNo(ok)));
  return ok;
}

bool FakeServiceControl::closeServiceHandle(ServiceHandle handle) {
  checkOpen(handle, "CloseServiceHandle");
  // Closing a handle that is not open fails, leaves error 6, and also records a fault through
  // checkOpen.
  const bool ok = openHandles.erase(handle) == 1;
  // A successful call may clear the error code: it must have been read before.
  error_ = ok ? 0 : 6;
  calls.push_back(call("CloseServiceHandle", {handleName(handle)}, yesNo(ok)));
  return ok;
}

DeviceHandle FakeServiceControl::createFile(const std::string& path, std::uint32_t access,
                                            std::uint32_t shareMode, std::uint32_t disposition,
                                            std::uint32_t attributes) {
  DeviceHandle handle = kInvalidDeviceHandle;
  // The device opens only while the service runs, the device is not refused, and the path is
  // exactly \\.\ZLPORTIO.
  if (serviceRunning && !deviceRefused && path == "\\\\.\\ZLPORTIO") {
    handle = kDevice;
    error_ = 0;
  } else {
    error_ = kFileNotFound;
  }
  // The overrides apply after the normal outcome, so a test can pair any handle with any error
  // code. The record says "device" for any handle other than kInvalidDeviceHandle.
  if (openError) error_ = *openError;
  if (openHandle) handle = *openHandle;
  calls.push_back(call("CreateFile",
                       {path, hex(access), dec(shareMode), dec(disposition), hex(attributes)},
                       handle == kInvalidDeviceHandle ? "invalid" : "device"));
  return handle;
}

bool FakeServiceControl::deviceIoControl(DeviceHandle device, std::uint32_t code) {
  // Only kDevice with the one permission code succeeds. A success leaves the previous error code
  // in place.
  const bool ok = device == kDevice && code == 0x80FF000C && !requestRefused;
  if (!ok) error_ = kGenFailure;
  calls.push_back(call("DeviceIoControl", {hex(code)}, yesNo(ok)));
  return ok;
}

VersionAnswer FakeServiceControl::queryVersion() {
  // Recorded without arguments. A failed answer is returned unchanged for the caller to handle.
  calls.push_back("GetVersionEx");
  return version;
}

void FakeServiceControl::messageBox(const std::string& text, const std::string& caption) {
  // The caption goes into calls, and the text and caption into messages, so tests can check both
  // order and content.
  calls.push_back("MessageBox(" + caption + ")");
  messages.emplace_back(text, caption);
}

}  // namespace korvalinx::testing
