; Three layers, each one stroke at its own x: layer 1 at x 5 (tool 0),
; layer 2 at x 15 (tool 1), layer 3 at x 25 (tool 0); 2 mm wide beads.
G92 E0
G1 X5 Y10 Z0.2 F3000
G1 X5 Y20 E1.663 F1200
M108 T1
G1 X15 Y10 Z0.4 F3000
G1 X15 Y20 E1.663 F1200
M108 T0
G1 X25 Y10 Z0.6 F3000
G1 X25 Y20 E3.326 F1200
