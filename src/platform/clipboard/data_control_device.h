#pragma once
// The data-control device of one seat, for either protocol: ext-data-control-v1 or the older
// wlroots one, which have the same requests and events under different names. It follows the
// clipboard's selection and destroys every offer it is done with. Used only by
// wayland_clipboard_source.cpp.
#include <wayland-client.h>

#include <string>
#include <utility>
#include <vector>

#include "ext-data-control-v1-client.h"
#include "wlr-data-control-unstable-v1-client.h"

namespace clipboard::datacontrol {

// What the device reports.
class SelectionSink {
public:
    virtual ~SelectionSink() = default;
    // mimeTypes is empty when the clipboard holds nothing.
    virtual void selectionChanged(const std::vector<std::string>& mimeTypes) = 0;
    // The seat is gone; no selection will come any more.
    virtual void deviceFinished() = 0;
};

struct ExtProtocol {
    using Manager = ext_data_control_manager_v1;
    using Device = ext_data_control_device_v1;
    using Offer = ext_data_control_offer_v1;
    using DeviceListener = ext_data_control_device_v1_listener;
    using OfferListener = ext_data_control_offer_v1_listener;
    static constexpr const char* kManagerName = "ext_data_control_manager_v1";
    static const wl_interface* managerInterface() { return &ext_data_control_manager_v1_interface; }
    static Device* getDevice(Manager* m, wl_seat* seat) {
        return ext_data_control_manager_v1_get_data_device(m, seat);
    }
    static void listen(Device* d, const DeviceListener* l, void* data) {
        ext_data_control_device_v1_add_listener(d, l, data);
    }
    static void listen(Offer* o, const OfferListener* l, void* data) {
        ext_data_control_offer_v1_add_listener(o, l, data);
    }
    static void receive(Offer* o, const char* mimeType, int fd) {
        ext_data_control_offer_v1_receive(o, mimeType, fd);
    }
    static void destroy(Offer* o) { ext_data_control_offer_v1_destroy(o); }
    static void destroy(Device* d) { ext_data_control_device_v1_destroy(d); }
    static void destroy(Manager* m) { ext_data_control_manager_v1_destroy(m); }
};

struct WlrProtocol {
    using Manager = zwlr_data_control_manager_v1;
    using Device = zwlr_data_control_device_v1;
    using Offer = zwlr_data_control_offer_v1;
    using DeviceListener = zwlr_data_control_device_v1_listener;
    using OfferListener = zwlr_data_control_offer_v1_listener;
    static constexpr const char* kManagerName = "zwlr_data_control_manager_v1";
    static const wl_interface* managerInterface() { return &zwlr_data_control_manager_v1_interface; }
    static Device* getDevice(Manager* m, wl_seat* seat) {
        return zwlr_data_control_manager_v1_get_data_device(m, seat);
    }
    static void listen(Device* d, const DeviceListener* l, void* data) {
        zwlr_data_control_device_v1_add_listener(d, l, data);
    }
    static void listen(Offer* o, const OfferListener* l, void* data) {
        zwlr_data_control_offer_v1_add_listener(o, l, data);
    }
    static void receive(Offer* o, const char* mimeType, int fd) {
        zwlr_data_control_offer_v1_receive(o, mimeType, fd);
    }
    static void destroy(Offer* o) { zwlr_data_control_offer_v1_destroy(o); }
    static void destroy(Device* d) { zwlr_data_control_device_v1_destroy(d); }
    static void destroy(Manager* m) { zwlr_data_control_manager_v1_destroy(m); }
};

class Device {
public:
    virtual ~Device() = default;
    // Asks the current selection's owner to write the selection in that type into fd; nothing
    // when the clipboard is empty.
    virtual void receive(const char* mimeType, int fd) = 0;
};

template <class P>
class DataControlDevice final : public Device {
    using Offer = typename P::Offer;

public:
    // Takes the manager over; binds version 1 of either protocol, which has no primary selection
    // for the wlroots one.
    DataControlDevice(typename P::Manager* manager, wl_seat* seat, SelectionSink& sink)
        : m_manager(manager), m_sink(sink) {
        m_device = P::getDevice(manager, seat);
        P::listen(m_device, &kDeviceListener, this);
    }
    ~DataControlDevice() override {
        for (auto& offer : m_offers) P::destroy(offer.offer);
        if (m_device) P::destroy(m_device);
        P::destroy(m_manager);
    }
    DataControlDevice(const DataControlDevice&) = delete;
    DataControlDevice& operator=(const DataControlDevice&) = delete;

    void receive(const char* mimeType, int fd) override {
        if (m_selection) P::receive(m_selection, mimeType, fd);
    }

private:
    struct KnownOffer {
        Offer* offer;
        std::vector<std::string> mimeTypes;
    };

    static DataControlDevice* self(void* data) { return static_cast<DataControlDevice*>(data); }

    static void dataOffer(void* data, typename P::Device*, Offer* offer) {
        self(data)->m_offers.push_back({offer, {}});
        P::listen(offer, &kOfferListener, data);
    }
    static void offerType(void* data, Offer* offer, const char* mimeType) {
        for (auto& known : self(data)->m_offers)
            if (known.offer == offer) known.mimeTypes.emplace_back(mimeType);
    }
    static void selection(void* data, typename P::Device*, Offer* offer) {
        DataControlDevice* d = self(data);
        std::vector<std::string> mimeTypes;
        std::vector<KnownOffer> kept;
        for (auto& known : d->m_offers) {
            if (known.offer == offer) {
                mimeTypes = known.mimeTypes;
                kept.push_back(std::move(known));
            } else {
                P::destroy(known.offer);  // the previous selection, or one never chosen
            }
        }
        d->m_offers = std::move(kept);
        d->m_selection = offer;
        d->m_sink.selectionChanged(mimeTypes);
    }
    static void finished(void* data, typename P::Device*) {
        DataControlDevice* d = self(data);
        P::destroy(d->m_device);
        d->m_device = nullptr;
        d->m_selection = nullptr;
        d->m_sink.deviceFinished();
    }
    static void primarySelection(void* data, typename P::Device*, Offer* offer) {
        // Only the clipboard is watched; a primary selection's offer is let go at once.
        DataControlDevice* d = self(data);
        if (!offer) return;
        d->forgetUnlessSelection(offer);
    }

    void forgetUnlessSelection(Offer* offer) {
        if (offer == m_selection) return;
        for (auto it = m_offers.begin(); it != m_offers.end(); ++it) {
            if (it->offer == offer) {
                P::destroy(offer);
                m_offers.erase(it);
                return;
            }
        }
    }

    static constexpr
        typename P::DeviceListener kDeviceListener{&dataOffer, &selection, &finished, &primarySelection};
    static constexpr typename P::OfferListener kOfferListener{&offerType};

    typename P::Manager* m_manager;
    typename P::Device* m_device = nullptr;
    SelectionSink& m_sink;
    std::vector<KnownOffer> m_offers;
    Offer* m_selection = nullptr;
};

}  // namespace clipboard::datacontrol
