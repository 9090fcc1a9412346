#include "Platform/Clipboard/XInputClipboardKeyWatch.h"

#include "Foundation/Logger.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tessary::platform {

namespace {

constexpr std::array<xcb_keysym_t, 2> controlKeysyms { 0xffe3, 0xffe4 };
constexpr std::array<xcb_keysym_t, 2> shiftKeysyms { 0xffe1, 0xffe2 };
// Alt, Meta and AltGr (ISO_Level3_Shift).
constexpr std::array<xcb_keysym_t, 5> altKeysyms { 0xffe9, 0xffea, 0xffe7, 0xffe8, 0xfe03 };
// Super and Hyper.
constexpr std::array<xcb_keysym_t, 4> superKeysyms { 0xffeb, 0xffec, 0xffed, 0xffee };

template <std::size_t N> bool contains(const std::array<xcb_keysym_t, N>& keysyms, xcb_keysym_t keysym)
{
    return std::find(keysyms.begin(), keysyms.end(), keysym) != keysyms.end();
}

const Logger& keyWatchLog()
{
    static const Logger logger("wordmere", "clipboard");
    return logger;
}

} // namespace

std::unique_ptr<XInputClipboardKeyWatch> XInputClipboardKeyWatch::open(const std::string& display)
{
    auto connection = XcbEventConnection::open(display);
    if (!connection) {
        return nullptr;
    }
    xcb_connection_t* c = connection->get();
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_input_id);
    if (extension == nullptr || !extension->present) {
        return nullptr;
    }
    XcbPointer<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    if (!version || version->major_version < 2
        || (version->major_version == 2 && version->minor_version < 2)) {
        keyWatchLog().error("clipboard keys: the X server lacks XInput 2.2");
        return nullptr;
    }
    return std::unique_ptr<XInputClipboardKeyWatch>(
        new XInputClipboardKeyWatch(std::move(connection), extension->major_opcode));
}

XInputClipboardKeyWatch::XInputClipboardKeyWatch(
    std::unique_ptr<XcbEventConnection> connection, std::uint8_t opcode)
    : connection_(std::move(connection))
    , opcode_(opcode)
{
    connection_->setDispatcher([this](const xcb_generic_event_t& event) { dispatch(event); });
    notifier_ = std::make_unique<QSocketNotifier>(connection_->descriptor(), QSocketNotifier::Read);
    QObject::connect(
        notifier_.get(), &QSocketNotifier::activated, [this] { connection_->dispatchPending(); });
}

XInputClipboardKeyWatch::~XInputClipboardKeyWatch()
{
    notifier_.reset();
}

bool XInputClipboardKeyWatch::start(Handler handler)
{
    if (connection_->hasError()) {
        return false;
    }
    handler_ = std::move(handler);
    loadKeymap();
    findSyntheticDevices();
    loadPressedKeys();
    select(XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE);
    connection_->synchronize();
    return !connection_->hasError();
}

void XInputClipboardKeyWatch::stop()
{
    handler_ = nullptr;
    if (!connection_->hasError()) {
        select(0);
        connection_->synchronize();
    }
}

void XInputClipboardKeyWatch::select(std::uint32_t mask)
{
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } selection { { XCB_INPUT_DEVICE_ALL_MASTER, 1 }, mask };
    xcb_input_xi_select_events(connection_->get(), connection_->root(), 1, &selection.head);
}

void XInputClipboardKeyWatch::loadKeymap()
{
    xcb_connection_t* c = connection_->get();
    const xcb_setup_t* setup = xcb_get_setup(c);
    minimumKeycode_ = setup->min_keycode;
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    XcbPointer<xcb_get_keyboard_mapping_reply_t> reply(
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, count), nullptr));
    keysyms_.clear();
    keysymsPerKeycode_ = 0;
    if (!reply) {
        return;
    }
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply.get());
    keysyms_.assign(keysyms, keysyms + xcb_get_keyboard_mapping_keysyms_length(reply.get()));
    keysymsPerKeycode_ = reply->keysyms_per_keycode;
}

void XInputClipboardKeyWatch::findSyntheticDevices()
{
    xcb_connection_t* c = connection_->get();
    XcbPointer<xcb_input_xi_query_device_reply_t> reply(
        xcb_input_xi_query_device_reply(c, xcb_input_xi_query_device(c, XCB_INPUT_DEVICE_ALL), nullptr));
    syntheticDevices_.clear();
    if (!reply) {
        return;
    }
    for (auto devices = xcb_input_xi_query_device_infos_iterator(reply.get()); devices.rem > 0;
         xcb_input_xi_device_info_next(&devices)) {
        const std::string_view name(
            xcb_input_xi_device_info_name(devices.data), xcb_input_xi_device_info_name_length(devices.data));
        if (name.find("XTEST") != std::string_view::npos) {
            syntheticDevices_.insert(devices.data->deviceid);
        }
    }
}

void XInputClipboardKeyWatch::loadPressedKeys()
{
    xcb_connection_t* c = connection_->get();
    XcbPointer<xcb_query_keymap_reply_t> reply(xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr));
    pressed_.clear();
    if (!reply) {
        return;
    }
    for (int keycode = 0; keycode < 256; ++keycode) {
        if ((reply->keys[keycode / 8] & (1 << (keycode % 8))) != 0) {
            pressed_.insert(static_cast<xcb_keycode_t>(keycode));
        }
    }
}

void XInputClipboardKeyWatch::dispatch(const xcb_generic_event_t& event)
{
    if (eventCode(event) != XCB_GE_GENERIC) {
        return;
    }
    const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
    if (generic.extension != opcode_
        || (generic.event_type != XCB_INPUT_RAW_KEY_PRESS
            && generic.event_type != XCB_INPUT_RAW_KEY_RELEASE)) {
        return;
    }
    const auto& raw = reinterpret_cast<const xcb_input_raw_key_press_event_t&>(event);
    if (syntheticDevices_.count(raw.sourceid) != 0) {
        return;
    }
    const auto keycode = static_cast<xcb_keycode_t>(raw.detail);
    if (generic.event_type == XCB_INPUT_RAW_KEY_RELEASE) {
        pressed_.erase(keycode);
        return;
    }
    pressed_.insert(keycode);
    auto key = chordFor(keycode).clipboardKey();
    if (key && handler_) {
        auto handler = handler_;
        handler(*key);
    }
}

xcb_keysym_t XInputClipboardKeyWatch::baseKeysym(xcb_keycode_t keycode) const
{
    const std::size_t index = static_cast<std::size_t>(keycode - minimumKeycode_) * keysymsPerKeycode_;
    return keycode >= minimumKeycode_ && index < keysyms_.size() ? keysyms_[index] : 0;
}

ClipboardChord XInputClipboardKeyWatch::chordFor(xcb_keycode_t keycode) const
{
    ClipboardChord chord;
    chord.keysym = baseKeysym(keycode);
    for (xcb_keycode_t held : pressed_) {
        const xcb_keysym_t keysym = baseKeysym(held);
        chord.control = chord.control || contains(controlKeysyms, keysym);
        chord.shift = chord.shift || contains(shiftKeysyms, keysym);
        chord.alt = chord.alt || contains(altKeysyms, keysym);
        chord.super = chord.super || contains(superKeysyms, keysym);
    }
    return chord;
}

} // namespace tessary::platform
