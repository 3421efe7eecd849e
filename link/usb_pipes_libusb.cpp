// The pipe pair on the adapter's two bulk endpoints (interface 0: the first
// bulk OUT endpoint is the out pipe, the first bulk IN endpoint the in pipe).
// Kept thin: everything above it is tested over socket pairs.
#include <libusb.h>

#include <cstdint>

#include "link/usb_link.h"
#include "platform/core/devices.h"

namespace {

constexpr int kWriteTimeoutMs = 1000;
constexpr int kStatusTimeoutMs = 500;

class CLibusbPipePair final : public CUsbPipePair {
 public:
  // The device handle must be closed before the context it belongs to is released.
  ~CLibusbPipePair() override {
    Close();
    if (m_ctx != nullptr) libusb_exit(m_ctx);
  }

  int Open() override {
    // Closing first lets Open be called again on an open pair; the libusb context is kept and
    // reused.
    Close();
    const plat::UsbIds ids = plat::UsbAdapterIds();
    if (!ids.Configured()) return -10402;
    if (m_ctx == nullptr && libusb_init(&m_ctx) != 0) {
      // Stays null after a failed start, so that the destructor doesn't release it and the next
      // Open tries again.
      m_ctx = nullptr;
      return -10402;
    }
    // The product ids in their order; the first match wins.
    for (const uint16_t pid : ids.productIds) {
      if (OpenDevice(ids.vendorId, pid)) return 0;
    }
    return -10402;
  }

  // Does nothing when no device is open, so it may be called repeatedly. The interface is released
  // while the handle is still valid.
  void Close() override {
    if (m_handle == nullptr) return;
    libusb_release_interface(m_handle, 0);
    libusb_close(m_handle);
    m_handle = nullptr;
    m_epOut = m_epIn = 0;
  }

  bool IsOpen() const override { return m_handle != nullptr; }

  int ReadIn(std::uint8_t* buf, int cap, int timeoutMs) override {
    if (m_handle == nullptr) return -1;
    int got = 0;
    // A time-out of 0 means "wait forever" to libusb; take 1 ms instead.
    const int rc = libusb_bulk_transfer(m_handle, m_epIn, buf, cap, &got, timeoutMs > 0 ? timeoutMs : 1);
    // A transfer that times out may already have delivered some bytes; they are returned as a
    // normal read, and 0 then means that nothing came.
    if (rc == 0 || rc == LIBUSB_ERROR_TIMEOUT) return got;
    return -1;
  }

  int WriteOut(const std::uint8_t* bytes, int count) override {
    if (m_handle == nullptr) return -1;
    int sent = 0;
    // The cast only satisfies libusb's signature, which serves both directions; an OUT transfer
    // doesn't change the buffer.
    const int rc = libusb_bulk_transfer(m_handle, m_epOut, const_cast<std::uint8_t*>(bytes), count, &sent,
                                        kWriteTimeoutMs);
    // A transfer that moved only part of the bytes counts as failed, since the frame did not go
    // out whole.
    return (rc == 0 && sent == count) ? 0 : -1;
  }

  int PipeState(bool outPipe) override {
    if (m_handle == nullptr) return kPipeInvalid;
    // GET_STATUS of the endpoint: bit 0 set means halted.
    std::uint8_t status[2] = {0, 0};
    // Asks the device itself over the control endpoint, with the endpoint's address in the index
    // field. The return value is the number of bytes received, so anything but the two status
    // bytes, an unplugged device included, reads as a failed pipe.
    const int rc = libusb_control_transfer(
        m_handle,
        static_cast<std::uint8_t>(static_cast<int>(LIBUSB_ENDPOINT_IN) | static_cast<int>(LIBUSB_REQUEST_TYPE_STANDARD) |
                                  static_cast<int>(LIBUSB_RECIPIENT_ENDPOINT)),
        LIBUSB_REQUEST_GET_STATUS, 0, outPipe ? m_epOut : m_epIn, status, sizeof status, kStatusTimeoutMs);
    if (rc != 2) return kPipeFailed;
    return (status[0] & 1) ? kPipeFailed : kPipeWorking;
  }

 private:
  // Tries each attached device with these ids until one opens; a match that can't be opened or
  // claimed doesn't end the search.
  bool OpenDevice(uint16_t vid, uint16_t pid) {
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(m_ctx, &list);
    if (count < 0) return false;
    bool ok = false;
    for (ssize_t i = 0; i < count && !ok; ++i) {
      libusb_device_descriptor desc{};
      if (libusb_get_device_descriptor(list[i], &desc) != 0) continue;
      if (desc.idVendor != vid || desc.idProduct != pid) continue;
      ok = OpenEndpoints(list[i]);
    }
    // Also drops the list's references to the devices. The one opened stays valid because its
    // handle holds a reference of its own.
    libusb_free_device_list(list, 1);
    return ok;
  }

  // Sets the members only after every step has succeeded, so a failure leaves the pair closed and
  // the caller free to try the next device.
  bool OpenEndpoints(libusb_device* dev) {
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_active_config_descriptor(dev, &config) != 0 || config == nullptr) return false;
    unsigned char epOut = 0, epIn = 0;
    if (config->bNumInterfaces > 0 && config->interface[0].num_altsetting > 0) {
      const libusb_interface_descriptor& alt = config->interface[0].altsetting[0];
      for (int e = 0; e < alt.bNumEndpoints; ++e) {
        const libusb_endpoint_descriptor& ep = alt.endpoint[e];
        if ((ep.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) != LIBUSB_TRANSFER_TYPE_BULK) continue;
        // The top bit of the address gives the direction: 0x81 is an IN endpoint, 0x02 an OUT one.
        // Zero can stand for "not found yet" because endpoint 0 is the control endpoint and never
        // a bulk one.
        if ((ep.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_IN) {
          if (epIn == 0) epIn = ep.bEndpointAddress;
        } else if (epOut == 0) {
          epOut = ep.bEndpointAddress;
        }
      }
    }
    // The addresses were copied out, so the descriptor can go before the result is judged, on
    // success and failure alike.
    libusb_free_config_descriptor(config);
    if (epOut == 0 || epIn == 0) return false;

    libusb_device_handle* h = nullptr;
    if (libusb_open(dev, &h) != 0) return false;
    // Lets libusb detach a kernel driver when the interface is claimed and give it back on
    // release. The result is ignored because some platforms don't support this; the claim below
    // decides.
    libusb_set_auto_detach_kernel_driver(h, 1);
    if (libusb_claim_interface(h, 0) != 0) {
      libusb_close(h);
      return false;
    }
    m_handle = h;
    m_epOut = epOut;
    m_epIn = epIn;
    return true;
  }

  // Made by the first Open that gets that far and kept until destruction, across any number of
  // Close calls.
  libusb_context* m_ctx = nullptr;
  libusb_device_handle* m_handle = nullptr;
  unsigned char m_epOut = 0;
  unsigned char m_epIn = 0;
};

}  // namespace

std::unique_ptr<CUsbPipePair> MakeLibusbPipePair() { return std::make_unique<CLibusbPipePair>(); }
