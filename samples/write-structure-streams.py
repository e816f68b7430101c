#!/usr/bin/env python3
"""Writes small streams whose structure no encoder on Debian 12 makes: H.264
field pairs, single fields, mixed slice types, SI and SP pictures; H.265 BLA,
CRA and reserved IRAP pictures; MPEG-2 field pictures and GOP headers; VC-1
advanced profile frame headers and entry points; MPEG-4 Part 2 S-VOPs,
not-coded VOPs and GOV headers. Headers are written field by field as their
standards lay them out; picture data is filler without zero bytes, so no start
code appears by accident, and nothing here is decodable.

Usage: write-structure-streams.py FOLDER
"""
import os
import sys


class Bits:
    """Fields written MSB first."""

    def __init__(self):
        self.text = ""

    def u(self, value, width):
        if width:
            self.text += format(value, "0%db" % width)
        return self

    def ue(self, value):
        code = value + 1
        self.text += "0" * (code.bit_length() - 1) + format(code, "b")
        return self

    def se(self, value):
        return self.ue(2 * value - 1 if value > 0 else -2 * value)

    def flag(self, value):
        return self.u(1 if value else 0, 1)

    def trailing(self):
        """rbsp_trailing_bits: a one and zeros up to the byte boundary."""
        self.text += "1"
        return self.align()

    def align(self):
        self.text += "0" * (-len(self.text) % 8)
        return self

    def bytes(self):
        self.align()
        return bytes(int(self.text[i:i + 8], 2) for i in range(0, len(self.text), 8))


def emulation_prevented(payload):
    """A 03 after two zero bytes wherever the next byte is 03 or less."""
    out = bytearray()
    zeros = 0
    for byte in payload:
        if zeros >= 2 and byte <= 3:
            out.append(3)
            zeros = 0
        out.append(byte)
        zeros = zeros + 1 if byte == 0 else 0
    return bytes(out)


class Filler:
    """Deterministic bytes 0x01..0xFF."""

    def __init__(self):
        self.state = 2463534242

    def take(self, count):
        out = bytearray()
        for _ in range(count):
            self.state ^= (self.state << 13) & 0xFFFFFFFF
            self.state ^= self.state >> 17
            self.state ^= (self.state << 5) & 0xFFFFFFFF
            out.append(1 + self.state % 255)
        return bytes(out)


filler = Filler()
START = b"\x00\x00\x01"


# H.264 ----------------------------------------------------------------------

NON_IDR, IDR, SEI, SPS, PPS = 1, 5, 6, 7, 8
P, B, I, SP, SI = 0, 1, 2, 3, 4  # slice_type % 5


def h264_nal(ref_idc, nal_type, payload):
    return START + bytes([(ref_idc << 5) | nal_type]) + emulation_prevented(payload)


def h264_sps_fields():
    """SPS 0: Main profile, frame_num in 4 bits, field pictures allowed."""
    bits = Bits().u(77, 8).u(0, 8).u(30, 8).ue(0)
    bits.ue(0)            # log2_max_frame_num_minus4
    bits.ue(2)            # pic_order_cnt_type
    bits.ue(2).flag(0)    # max_num_ref_frames, gaps
    bits.ue(21).ue(8)     # 352 x 288 in field pairs of map units
    bits.flag(0).flag(0)  # frame_mbs_only_flag 0, mb_adaptive_frame_field_flag 0
    bits.flag(1).flag(0).flag(0)
    return bits.trailing().bytes()


def h264_sps_frames():
    """SPS 1: High profile with scaling lists, frame_num in 6 bits, frames only."""
    bits = Bits().u(100, 8).u(0, 8).u(40, 8).ue(1)
    bits.ue(1)                  # chroma_format_idc
    bits.ue(0).ue(0).flag(0)    # bit depths, qpprime_y_zero_transform_bypass_flag
    bits.flag(1)                # seq_scaling_matrix_present_flag
    for index in range(8):
        present = index in (0, 6)
        bits.flag(present)
        if present:
            for _ in range(16 if index < 6 else 64):
                bits.se(1)      # delta_scale
    bits.ue(2)                  # log2_max_frame_num_minus4
    bits.ue(0).ue(3)            # pic_order_cnt_type 0, log2_max_pic_order_cnt_lsb_minus4
    bits.ue(3).flag(0).ue(21).ue(17)
    bits.flag(1)                # frame_mbs_only_flag
    bits.flag(1).flag(0).flag(0)
    return bits.trailing().bytes()


def h264_pps(pps_id, sps_id):
    bits = Bits().ue(pps_id).ue(sps_id).flag(0).flag(0).ue(0).ue(0).ue(0)
    return bits.trailing().bytes()


def h264_sei(recovery_point, user_data=False):
    out = b""
    if user_data:
        text = b"writer sample " * 20
        body = bytes(16) + text
        out += bytes([5]) + bytes([255, len(body) - 255]) + body
    if recovery_point:
        body = Bits().ue(0).flag(1).flag(0).u(0, 2).trailing().bytes()
        out += bytes([6, len(body)]) + body
    return out + b"\x80"


def h264_slice(ref_idc, nal_type, slice_type, frame_num, frame_num_bits=4, field=None,
               first_mb=0, pps_id=0, fields_allowed=True):
    bits = Bits().ue(first_mb).ue(slice_type + 5).ue(pps_id).u(frame_num, frame_num_bits)
    if fields_allowed:
        bits.flag(field is not None)
        if field is not None:
            bits.flag(field == "bottom")
    if nal_type == IDR:
        bits.ue(0)
    return h264_nal(ref_idc, nal_type, bits.bytes() + filler.take(60))


def write_h264(path):
    units = [h264_nal(3, SPS, h264_sps_fields()), h264_nal(3, SPS, h264_sps_frames()),
             h264_nal(3, PPS, h264_pps(0, 0)), h264_nal(3, PPS, h264_pps(1, 1))]
    add = units.append
    # An IDR field pair (I, then P) whose SEI also holds a recovery point.
    add(h264_nal(0, SEI, h264_sei(True)))
    add(h264_slice(3, IDR, I, 0, field="top"))
    add(h264_slice(3, NON_IDR, P, 0, field="bottom"))
    add(h264_slice(2, NON_IDR, P, 1))                                   # frame
    add(h264_slice(0, NON_IDR, B, 2, field="top"))                      # B field pair
    add(h264_slice(0, NON_IDR, B, 2, field="bottom"))
    add(h264_slice(2, NON_IDR, P, 2, field="top"))                      # single field
    add(h264_slice(2, NON_IDR, P, 3))                                   # P, then I slices
    add(h264_slice(2, NON_IDR, I, 3, first_mb=50))
    add(h264_nal(0, SEI, h264_sei(True)))                               # recovery point I
    add(h264_slice(3, NON_IDR, I, 4))
    add(h264_slice(2, NON_IDR, SP, 5))
    add(h264_slice(2, NON_IDR, SI, 6))
    add(h264_nal(0, SEI, h264_sei(True, user_data=True)))               # recovery point P
    add(h264_slice(2, NON_IDR, P, 7))
    add(h264_slice(2, NON_IDR, I, 8, field="top"))                      # same parity twice
    add(h264_slice(2, NON_IDR, I, 8, field="top"))
    add(h264_slice(2, NON_IDR, P, 9, field="top"))                      # other frame_num
    add(h264_slice(2, NON_IDR, P, 10, field="bottom"))
    add(h264_slice(3, IDR, I, 0, frame_num_bits=6, pps_id=1, fields_allowed=False))
    add(h264_slice(0, NON_IDR, B, 1, frame_num_bits=6, pps_id=1, fields_allowed=False))
    add(h264_slice(0, NON_IDR, B, 11, field="top"))                     # single at the end
    write(path, units)


# H.265 ----------------------------------------------------------------------

TRAIL_N, TRAIL_R, RADL_N, RASL_N, RASL_R = 0, 1, 6, 8, 9
BLA_W_LP, IDR_N_LP, CRA_NUT, RSV_IRAP_22, PPS_NUT = 16, 20, 21, 22, 34
HEVC_B, HEVC_P, HEVC_I = 0, 1, 2


def hevc_nal(nal_type, payload, layer=0):
    header = bytes([(nal_type << 1) | (layer >> 5), ((layer & 31) << 3) | 1])
    return START + header + emulation_prevented(payload)


def hevc_pps(pps_id, extra_bits):
    bits = Bits().ue(pps_id).ue(0).flag(0).flag(0).u(extra_bits, 3).flag(0).flag(0)
    return hevc_nal(PPS_NUT, bits.trailing().bytes())


def hevc_slice(nal_type, slice_type, pps_id=0, extra_bits=0, first=True, layer=0):
    bits = Bits().flag(first)
    if 16 <= nal_type <= 23:
        bits.flag(0)  # no_output_of_prior_pics_flag
    bits.ue(pps_id)
    if not first:
        bits.u(5, 9)  # slice_segment_address
    bits.u(0b11 if extra_bits else 0, extra_bits).ue(slice_type)
    return hevc_nal(nal_type, bits.bytes() + filler.take(50), layer)


def write_hevc(path):
    units = [hevc_pps(0, 0), hevc_pps(1, 2)]
    add = units.append
    add(hevc_slice(TRAIL_R, HEVC_P))                     # before any key frame
    add(hevc_slice(BLA_W_LP, HEVC_I, pps_id=1, extra_bits=2))
    add(hevc_slice(RASL_N, HEVC_B))                      # after a BLA: closed all the same
    add(hevc_slice(TRAIL_R, HEVC_P, pps_id=1, extra_bits=2))
    add(hevc_slice(CRA_NUT, HEVC_I))
    add(hevc_slice(RASL_R, HEVC_B))                      # opens the CRA's GOP
    add(hevc_slice(TRAIL_N, HEVC_B))
    add(hevc_slice(CRA_NUT, HEVC_I))                     # no RASL picture: closed
    add(hevc_slice(RADL_N, HEVC_B))
    add(hevc_slice(TRAIL_R, HEVC_P))
    add(hevc_slice(RSV_IRAP_22, HEVC_I))                 # reserved: not a key frame
    add(hevc_slice(IDR_N_LP, HEVC_I))
    add(hevc_slice(IDR_N_LP, HEVC_P, first=False))       # a later slice segment
    add(hevc_slice(TRAIL_R, HEVC_P, layer=1))            # another layer
    write(path, units)


# MPEG-2 ---------------------------------------------------------------------

TOP, BOTTOM, FRAME = 1, 2, 3
M2_I, M2_P, M2_B = 1, 2, 3


def mpeg2_sequence():
    header = Bits().u(352, 12).u(288, 12).u(2, 4).u(3, 4).u(2000, 18).flag(1).u(112, 10)
    header.flag(0).flag(0).flag(0)
    extension = Bits().u(1, 4).u(0x48, 8).flag(0).u(1, 2).u(0, 2).u(0, 2).u(0, 12).flag(1)
    extension.u(0, 8).flag(0).u(0, 2).u(0, 5)
    return START + b"\xb3" + header.bytes() + START + b"\xb5" + extension.bytes()


def mpeg2_gop(closed, broken):
    bits = Bits().u(0, 25).flag(closed).flag(broken)
    return START + b"\xb8" + bits.bytes()


def mpeg2_picture(coding_type, structure, repeat_first_field=False, progressive=False):
    header = Bits().u(0, 10).u(coding_type, 3).u(0xFFFF, 16)
    if coding_type in (M2_P, M2_B):
        header.flag(0).u(7, 3)
    if coding_type == M2_B:
        header.flag(0).u(7, 3)
    header.flag(0)
    extension = Bits().u(8, 4).u(0x1, 4).u(0x1, 4).u(0x1, 4).u(0x1, 4).u(0, 2).u(structure, 2)
    extension.flag(structure == FRAME).flag(0).flag(0).flag(0).flag(0).flag(0)
    extension.flag(repeat_first_field).flag(progressive).flag(progressive).flag(0)
    slices = b"".join(START + bytes([row]) + filler.take(40) for row in (1, 2))
    return START + b"\x00" + header.bytes() + START + b"\xb5" + extension.bytes() + slices


def write_mpeg2(path):
    units = [mpeg2_sequence()]
    add = units.append
    add(mpeg2_gop(True, False))
    add(mpeg2_picture(M2_I, TOP))                        # I/P field pair
    add(mpeg2_picture(M2_P, BOTTOM))
    add(mpeg2_picture(M2_B, FRAME, repeat_first_field=True, progressive=True))
    add(mpeg2_picture(M2_P, FRAME, progressive=True))
    add(mpeg2_picture(M2_B, TOP))                        # single field
    add(mpeg2_picture(M2_P, FRAME))
    add(mpeg2_gop(True, True))                           # broken link: open
    add(mpeg2_picture(M2_I, FRAME))
    add(mpeg2_picture(M2_B, BOTTOM))                     # bottom first, then top
    add(mpeg2_picture(M2_B, TOP))
    add(mpeg2_gop(False, False))
    add(mpeg2_picture(M2_I, FRAME))
    add(mpeg2_picture(M2_P, TOP))                        # same parity twice
    add(mpeg2_picture(M2_P, TOP))
    add(mpeg2_picture(M2_I, FRAME))                      # no GOP header before it
    add(mpeg2_gop(True, False))
    add(mpeg2_picture(M2_I, FRAME))
    add(mpeg2_picture(M2_B, BOTTOM))                     # single field at the end
    units.append(START + b"\xb7")
    write(path, units)


# VC-1 -----------------------------------------------------------------------

VC1_SEQUENCE, VC1_ENTRY, VC1_FRAME, VC1_FIELD, VC1_END = 0x0F, 0x0E, 0x0D, 0x0C, 0x0A
PTYPES = {"P": "0", "B": "10", "I": "110", "BI": "1110", "skipped": "1111"}
FPTYPES = {"I/P": 1, "P/I": 2, "B/B": 4}


def vc1_unit(code, payload):
    return START + bytes([code]) + emulation_prevented(payload)


def vc1_sequence(interlace):
    bits = Bits().u(3, 2).u(1, 3).u(1, 2).u(7, 3).u(31, 5).flag(0)
    bits.u(352 // 2 - 1, 12).u(288 // 2 - 1, 12).flag(0).flag(interlace)
    bits.flag(0).flag(0).flag(1).flag(0).flag(0).flag(0)
    return vc1_unit(VC1_SEQUENCE, bits.trailing().bytes())


def vc1_entry(broken_link, closed_entry):
    bits = Bits().flag(broken_link).flag(closed_entry).u(0b00100, 5).u(0, 2).flag(1).flag(0)
    bits.u(0, 2).flag(0).flag(0).flag(0)
    return vc1_unit(VC1_ENTRY, bits.trailing().bytes())


def vc1_frame(kind, fcm=None):
    """kind: a PTYPE name, or an FPTYPE name with fcm "11"; fcm None: no FCM field."""
    bits = Bits()
    if fcm is not None:
        bits.text += fcm
    if fcm == "11":
        bits.u(FPTYPES[kind], 3)
    else:
        bits.text += PTYPES[kind]
    unit = vc1_unit(VC1_FRAME, bits.bytes() + filler.take(40))
    if fcm == "11":
        unit += vc1_unit(VC1_FIELD, filler.take(40))
    return unit


def write_vc1(path):
    units = [vc1_sequence(True), vc1_entry(False, True)]
    add = units.append
    add(vc1_frame("I", "0"))
    add(vc1_frame("P", "0"))
    add(vc1_frame("B", "10"))                            # frame interlace
    add(vc1_frame("BI", "0"))
    add(vc1_frame("skipped", "0"))
    add(vc1_frame("I/P", "11"))                          # field pair, no entry point before
    add(vc1_frame("B/B", "11"))
    add(vc1_entry(True, True))                           # broken link: open
    add(vc1_frame("I", "0"))
    add(vc1_entry(False, False))
    add(vc1_frame("P/I", "11"))
    add(vc1_frame("I", "0"))                             # the entry point came a frame early
    add(vc1_sequence(False))
    add(vc1_entry(False, True))
    add(vc1_frame("I"))
    add(vc1_frame("P"))
    add(vc1_frame("B"))
    add(vc1_unit(VC1_END, b""))
    write(path, units)


# MPEG-4 Part 2 ----------------------------------------------------------------

M4_I, M4_P, M4_B, M4_S = 0, 1, 2, 3
TIME_RESOLUTION = 30000  # 15 bits of vop_time_increment


def mpeg4_headers():
    visual_object_sequence = START + b"\xb0\x01" + START + b"\xb5" + Bits().u(0b0000, 4).u(
        1, 4).flag(0).trailing().bytes()
    video_object = START + b"\x00"
    layer = Bits().flag(0).u(1, 8).flag(1).u(2, 4).u(1, 3).u(15, 4).u(12, 8).u(11, 8)
    layer.flag(1).u(1, 2).flag(0).flag(1)                # vol_control_parameters, vbv
    layer.u(0x1234, 15).flag(1).u(0x0567, 15).flag(1).u(0x0ABC, 15).flag(1).u(5, 3)
    layer.u(0x3FF, 11).flag(1).u(0x1FFF, 15).flag(1)
    layer.u(0, 2).flag(1).u(TIME_RESOLUTION, 16).flag(1).flag(0)
    layer.flag(1).u(352, 13).flag(1).u(288, 13).flag(1).flag(0).flag(1)
    return visual_object_sequence + video_object + START + b"\x20" + layer.bytes()


def mpeg4_gov(closed, broken):
    bits = Bits().u(0, 5).u(0, 6).flag(1).u(0, 6).flag(closed).flag(broken)
    return START + b"\xb3" + bits.bytes()


def mpeg4_vop(coding_type, coded=True, seconds=0):
    bits = Bits().u(coding_type, 2).text
    header = Bits()
    header.text = bits + "1" * seconds + "0"
    header.flag(1).u(1001 % TIME_RESOLUTION, 15).flag(1).flag(coded)
    return START + b"\xb6" + header.bytes() + (filler.take(50) if coded else b"")


def write_mpeg4(path):
    units = [mpeg4_headers()]
    add = units.append
    add(mpeg4_gov(True, False))
    add(mpeg4_vop(M4_I))
    add(mpeg4_vop(M4_P))
    add(mpeg4_vop(M4_B))
    add(mpeg4_vop(M4_S))
    add(mpeg4_vop(M4_P, coded=False))
    add(mpeg4_gov(True, False))
    add(mpeg4_vop(M4_I, coded=False))                    # not coded: no key frame
    add(mpeg4_vop(M4_P))
    add(mpeg4_gov(False, False))
    add(mpeg4_vop(M4_I))
    add(mpeg4_vop(M4_B, seconds=2))
    add(mpeg4_gov(True, True))                           # broken link: open
    add(mpeg4_vop(M4_I))
    add(mpeg4_vop(M4_I))                                 # no GOV header before it
    add(mpeg4_vop(M4_S))
    write(path, units)


def write(path, units):
    with open(path, "wb") as out:
        out.write(b"".join(units))


def main():
    folder = sys.argv[1]
    write_h264(os.path.join(folder, "h264-fields-synthetic.264"))
    write_hevc(os.path.join(folder, "hevc-irap-synthetic.265"))
    write_mpeg2(os.path.join(folder, "mpeg2-fields-synthetic.m2v"))
    write_vc1(os.path.join(folder, "vc1-structure-synthetic.vc1"))
    write_mpeg4(os.path.join(folder, "mpeg4-vops-synthetic.m4v"))


if __name__ == "__main__":
    main()
