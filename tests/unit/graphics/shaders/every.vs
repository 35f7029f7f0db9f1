vs.1.1
// One of each kind of operand and every instruction the translation knows.
mov a0.x, c4.x
mov r0, c[a0.x + 5]
add r1.xy, v0, -r0.yxzw
sub r1.z, r1, c6
mad r2, v5, c7, r1
mul r3, r2.x, c8
rcp r4.x, r3.y
rsq r4.y, r3
dp3 r5.x, r4, c9
dp4 r5.y, r4, c10
min r6, r5, r4
max r6, r6, -r5
slt r7, r6, c11
sge r7.w, r6, c11
exp r8.x, r7.z
log r8.y, r7.z
expp r8.z, r7.w
logp r8.w, r7.w
lit r9, r8
dst r10, r9, c12
frc r11, r10
m4x3 r0.xyz, r11, c13
m3x4 r1, r0, c16
m3x3 r2.xyz, r1, c20
m3x2 r3.xy, r2, c23
nop
m4x4 oPos, v0, c0
mov oD0, r3
mov oD1, r2
mov oT0, v7
mov oT1.xy, r1
mov oFog.x, r0.w
mov oPts.x, r0.z
