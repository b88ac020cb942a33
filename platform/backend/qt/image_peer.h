// Images: the picture at the top-left corner, or stretched to the control's size.
#pragma once

#include "control_peer.h"
#include "extctrls.h"

namespace vcl::qt {

class ImagePeer : public PeerOf<QWidget, TImage> {
public:
    using PeerOf::PeerOf;
    void Mirror(Change what) override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vcl::qt
