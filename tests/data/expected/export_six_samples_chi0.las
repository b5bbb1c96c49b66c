~Version Information Section
 VERS.          2.0: CWLS log ASCII Standard -VERSION 2.0
 WRAP.          NO : One line per depth step
#
~Well Information Section
#
 STRT .M           1500 :
 STOP .M         1502.5 :
 STEP .M            0.5 :
 NULL .         -999.25 :
#
~Curve Information Section
#
DEPTH                         .M                   : 1     Name = Domain Curve - Type = DEPTH
Vp                            .UNKNOWN             : 2     Name =Vp - Type = Unknown
Vs                            .UNKNOWN             : 3     Name =Vs - Type = Unknown
Rho                           .UNKNOWN             : 4     Name =Rho - Type = Unknown
Sw                            .UNKNOWN             : 5     Name =Sw - Type = Unknown
EEI(0)                        .UNKNOWN             : 6     Name = EEI0 - Type = Extended Elastic Impedance
#
~A
 1500.0000            3000            1500             2.3               1            6900
 1500.5000            3200            1700            2.25             0.8            7200
 1501.0000            2900            1400            2.35             0.9            6815
 1501.5000            3300            1800             2.2             0.4            7260
 1502.0000            3100            1550            2.31             0.7            7161
 1502.5000            3050            1600            2.28             0.6            6954
