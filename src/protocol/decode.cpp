/*
 * Routes each frame to the decoder for its type, passing the client records along with the session
 * handlers for lobby and account replies or the game handlers for table notices. Types that share
 * a decoder (chi and pon, the three kan notices, the table setting notices) also pass the type, so
 * the decoder can pick the handler or event kind. A server quit reads one byte and then tells the
 * session handler directly. The payload is read only as far as the chosen decoder needs, and any
 * DecodeFault it throws passes straight out to the caller.
 */
#include "protocol/decode.h"

namespace quillor {

void MessageDecoder::decodeFrame(uint8_t type, MessageReader& in) {
    switch (type) {
        case kWelcome:
            decodeWelcome(client_, session_, in);
            break;
        case kLoginReply:
            decodeLoginReply(client_, session_, in);
            break;
        case kServerQuit:
            // The quit payload is one byte; reading it first means a frame too short to hold it
            // faults before onServerQuit runs.
            in.readByte();
            session_.onServerQuit();
            break;
        case kBookReply:
            decodeBookReply(client_, session_, in);
            break;
        case kUserInfoReply:
            decodeUserInfoReply(client_, session_, in);
            break;
        case kTableInfoReply:
            decodeTableInfoReply(client_, session_, in);
            break;
        case kRoomStateReply:
            decodeRoomStateReply(client_, session_, in);
            break;
        case kChatDelivery:
            decodeChatDelivery(client_, session_, in);
            break;
        case kRecordReply:
            decodeRecordReply(client_, session_, in);
            break;

        case kDiscardNotice:
            decodeDiscardNotice(client_, game_, in);
            break;
        case kChiNotice:
        case kPonNotice:
            decodeCallNotice(client_, game_, in, type);
            break;
        case kKanNoticeConcealed:
        case kKanNoticeOpen:
        case kKanNoticeAdded:
            decodeKanNotice(client_, game_, in, type);
            break;
        case kRoundResultNotice:
            decodeRoundResultNotice(client_, game_, in);
            break;
        case kNextGameNotice:
        case kChatSettingNotice:
        case kWatchSettingNotice:
        case kHandRevealNotice:
        case kEventMarkNotice:
        case kNakiSettingNotice:
            decodeTableNotice(client_, game_, in, type);
            break;
        case kDrawNotice:
            decodeDrawNotice(client_, game_, in);
            break;
        case kGameStart:
            decodeGameStart(client_, game_, in);
            break;
        case kPointsNotice:
            decodePointsNotice(client_, game_, in);
            break;
        case kTableSnapshot:
            decodeTableSnapshot(client_, game_, in);
            break;
        default:
            // Frames of these types are consumed without reading their payload, so their content
            // has no effect on the records.
            break;  // 1, 3, 4, 8, 10, 33 and anything unknown carry nothing for us
    }
}

}  // namespace quillor
