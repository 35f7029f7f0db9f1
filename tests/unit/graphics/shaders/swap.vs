vs.1.1
; The sprite vertex with red and blue swapped.
m4x4 oPos, v0, c0       ; c0-c3: the transposed view-projection
mov oD0, v5.zyxw
mov oT0, v7
