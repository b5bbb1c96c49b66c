~Version Information Section
 VERS.          2.0: CWLS log ASCII Standard -VERSION 2.0
 WRAP.          NO : One line per depth step
#
~Well Information Section
#
 STRT .FT           5000 :
 STOP .FT           5002 :
 STEP .FT              0 :
 NULL .          -999.25 :
#
~Curve Information Section
#
DEPTH                         .FT                   : 1    Name = Domain Curve - Type = DEPTH
Vp                            .UNKNOWN             : 2     Name =Vp - Type = Unknown
Vs                            .UNKNOWN             : 3     Name =Vs - Type = Unknown
Rho                           .UNKNOWN             : 4     Name =Rho - Type = Unknown
Effective porosity from the density log.UNKNOWN             : 5     Name =Effective porosity from the density log - Type = Unknown
EEI(0)                        .UNKNOWN             : 6     Name = EEI0 - Type = Extended Elastic Impedance
#
~A
 5000.0000            3000            1500             2.3             0.2            6900
 5000.5000            3200            1700            2.25            0.18            7200
 5001.5000            2900            1400            2.35            0.15            6815
 5002.0000            3300            1800             2.2            0.14            7260
